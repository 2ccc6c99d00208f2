#include "common/record_file.h"

#include "ce/crt.h"
#include "ce/storage.h"

std::optional<std::vector<BYTE>> ReadRecordFile(const std::u16string& path, std::size_t size) {
  // Read-only: a record the administrator has made read-only is still read.
  FILE* f = _wfopen(path.c_str(), u"rb");
  if (!f) return std::nullopt;
  std::vector<BYTE> bytes(size);
  std::size_t got = 0;
  if (std::fseek(f, 0, SEEK_SET) == 0) got = std::fread(bytes.data(), 1, size, f);
  std::fclose(f);
  bytes.resize(got);
  return bytes;
}

BOOL ReplaceRecordFile(const std::u16string& path, const std::u16string& tempPath, std::span<const BYTE> bytes,
                       DWORD attributes) {
  FILE* f = _wfopen(tempPath.c_str(), u"w+b");
  if (!f) return FALSE;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  written = std::fflush(f) == 0 && written;
  written = std::fclose(f) == 0 && written;
  // The copy takes the temporary file's attributes along.
  if (written && attributes) written = SetFileAttributesW(tempPath.c_str(), attributes) != FALSE;
  // Copying over an existing file replaces it whole on this device, where
  // MoveFileW would refuse an existing target and a delete first would leave
  // a moment without any record.
  const bool replaced = written && CopyFileW(tempPath.c_str(), path.c_str(), FALSE);
  if (attributes) SetFileAttributesW(tempPath.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(tempPath.c_str());
  return replaced ? TRUE : FALSE;
}

BOOL FileExists(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CreateEmptyFile(const std::u16string& path) {
  FILE* f = _wfopen(path.c_str(), u"w+b");
  if (!f) return FALSE;
  return std::fclose(f) == 0;
}
