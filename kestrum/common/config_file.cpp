/*
 * Loads and saves the configuration record and the reset block below an installation root. Reading
 * lays the bytes found in a file over the caller's object, so a short file leaves the rest as it
 * was. Writing encodes the whole object and hands it to ReplaceRecordFile with a temporary path
 * and the attributes the file is to carry. A save re-reads the record first, so that fields
 * another program has written meanwhile survive. LoadAtStartUp takes the presence of the block
 * file as the sign that tells a later start from the first.
 */
#include "common/config_file.h"

#include "ce/dialogs.h"
#include "ce/kernel.h"
#include "ce/storage.h"
#include "common/install_paths.h"
#include "common/password_hash.h"
#include "common/record_file.h"

namespace {

std::u16string Below(std::u16string_view root, std::u16string_view relative) {
  std::u16string path(root);
  path += relative;
  return path;
}

// The folder of a path below the root: "\kvo" of "\kvo\kestrum.dat".
void EnsureFolderOf(const std::u16string& path) {
  const auto at = path.rfind(u'\\');
  // With no backslash, or only a leading one, the file lies in the root and there is no folder to
  // create.
  if (at == std::u16string::npos || at == 0) return;
  const std::u16string folder = path.substr(0, at);
  // CreateDirectoryW makes only the last folder of a path, so the installation root itself must
  // already exist.
  if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(folder.c_str(), nullptr);
}

// Exactly one record's bytes: a shorter or longer file is no record.
bool HoldsWholeRecord(const std::u16string& path) {
  // One byte more than a record is asked for, so that a longer file shows up as longer instead of
  // being cut to a matching size.
  const auto bytes = ReadRecordFile(path, ConfigRecord::kSize + 1);
  return bytes && bytes->size() == ConfigRecord::kSize;
}

}  // namespace

BOOL ReadConfigRecord(std::u16string_view installRoot, ConfigRecord& record) {
  const auto bytes = ReadRecordFile(Below(installRoot, kConfigRecordPath), ConfigRecord::kSize);
  if (!bytes) return FALSE;
  ConfigRecord::DecodeOver(record, *bytes);
  return TRUE;
}

BOOL SaveConfigRecord(std::u16string_view installRoot, ConfigRecord& record,
                      const std::function<void(ConfigRecord&)>& storeOwnFields) {
  const std::u16string path = Below(installRoot, kConfigRecordPath);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (!ReadConfigRecord(installRoot, record)) return FALSE;
  // A read-only record is the administrator's choice: it is not replaced.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return FALSE;
  // Taken after the re-read and before the writer's fields go in, so that a failed write can
  // return record to what the file holds.
  const ConfigRecord asRead = record;
  storeOwnFields(record);
  const auto bytes = record.Encode();
  // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is masked out of the attributes carried
  // over; a hidden file stays hidden.
  const DWORD keep = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & ~FILE_ATTRIBUTE_NORMAL;
  if (ReplaceRecordFile(path, Below(installRoot, kConfigRecordTempPath), bytes, keep)) return TRUE;
  record = asRead;
  return FALSE;
}

BOOL SaveConfigRecordOrReport(HWND owner, std::u16string_view installRoot, ConfigRecord& record,
                              const std::function<void(ConfigRecord&)>& storeOwnFields) {
  if (SaveConfigRecord(installRoot, record, storeOwnFields)) return TRUE;
  MessageBoxW(owner, u"Can not save configuration", u"Kestrum", MB_OK);
  return FALSE;
}

BOOL ReadResetBlock(std::u16string_view installRoot, ResetBlock& block) {
  const auto bytes = ReadRecordFile(Below(installRoot, kResetBlockPath), ResetBlock::kSize);
  if (!bytes) return FALSE;
  ResetBlock::DecodeOver(block, *bytes);
  return TRUE;
}

BOOL WriteResetBlock(std::u16string_view installRoot, const ResetBlock& block) {
  const std::u16string path = Below(installRoot, kResetBlockPath);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A missing file is not created here, since its absence is what LoadAtStartUp takes for a first
  // start.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
  const auto bytes = block.Encode();
  return ReplaceRecordFile(path, Below(installRoot, kResetBlockTempPath), bytes,
                           attributes & ~FILE_ATTRIBUTE_NORMAL);
}

StartUpLoad LoadAtStartUp(std::u16string_view installRoot, const InstallationSettings& settings,
                          ConfigRecord& record, ResetBlock& block) {
  StartUpLoad result;
  const std::u16string blockPath = Below(installRoot, kResetBlockPath);
  const std::u16string recordPath = Below(installRoot, kConfigRecordPath);
  // The defaults go in first, because the reads below only lay file bytes over record.
  record = ConfigRecord::Initial(installRoot, settings.initialPassword);

  if (!FileExists(blockPath)) {
    result.firstStart = true;
    block = ResetBlock{};
    GetSystemTime(&block.lastTime);
    EnsureFolderOf(blockPath);
    const auto blockBytes = block.Encode();
    // The block is put in place before the record is looked at, because the outcome decides
    // whether an incomplete record may be overwritten.
    result.blockCreated = ReplaceRecordFile(blockPath, Below(installRoot, kResetBlockTempPath), blockBytes,
                                            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) != FALSE;
    // A whole record is the administrator's configuration, whatever became
    // of the block. Without a block every start would count as the first and
    // overwrite the configuration with the defaults again: keep any record
    // that exists then.
    if (HoldsWholeRecord(recordPath) || (!result.blockCreated && FileExists(recordPath))) {
      result.recordRead = ReadConfigRecord(installRoot, record) != FALSE;
      return result;
    }
    EnsureFolderOf(recordPath);
    // The initial password never reaches the file in the clear.
    const std::u16string hash = settings.initialPassword == kFactoryInitialPassword
                                    ? std::u16string(kFactoryInitialPasswordHash)
                                    : HashPassword(settings.initialPassword);
    if (!hash.empty()) SetText(record.password, hash);
    const auto recordBytes = record.Encode();
    result.recordWritten =
        ReplaceRecordFile(recordPath, Below(installRoot, kConfigRecordTempPath), recordBytes, 0) != FALSE;
    return result;
  }

  result.blockRead = ReadResetBlock(installRoot, block) != FALSE;
  if (!FileExists(recordPath)) {
    EnsureFolderOf(recordPath);
    // Gives a later SaveConfigRecord a file to read, as it fails without one; having no bytes, the
    // file leaves record at its defaults.
    CreateEmptyFile(recordPath);
  }
  result.recordRead = ReadConfigRecord(installRoot, record) != FALSE;
  return result;
}
