/*
 * Decides at start-up whether the shell is already installed, judging by the first known program
 * named in the start-up list, and installs it if not. RunSelfInstallationCheck makes the folders
 * and the list, clears out a sibling product, loads the configuration and only then asks or
 * installs. That order matters: the sibling's record must be gone before the load, and the list is
 * read before anything is added to it. A prepared record takes the place of the question and ends
 * in a soft reset.
 */
#include "supervision/self_installation.h"

#include "admin/soft_reset.h"
#include "ce/crt.h"
#include "ce/dialogs.h"
#include "ce/storage.h"
#include "common/install_paths.h"
#include "common/installation_settings.h"
#include "common/record_file.h"
#include "supervision/start_up_shortcuts.h"
#include "supervision/text_pieces.h"

namespace {

constexpr std::u16string_view kUpdateFolder = u"\\kvo\\update";
constexpr std::u16string_view kAutorunFolder = u"\\2577";
constexpr std::u16string_view kStartUpList = u"\\2577\\AUTOUSER.DAT";
constexpr std::u16string_view kPreparedRecord = u"\\kvo\\kestrum.dup";
// The sibling product's programs, and the state it shared with the shell.
constexpr std::u16string_view kSiblingFiles[] = {
    kStartUpList, kResetBlockPath, kConfigRecordPath, u"\\kvo\\PindarEvent.exe", u"\\kvo\\PindarSec.exe",
};

std::u16string Below(std::u16string_view root, std::u16string_view relative) {
  std::u16string path(root);
  path += relative;
  return path;
}

void RemoveSiblingProduct(std::u16string_view root) {
  for (std::u16string_view file : kSiblingFiles) DeleteFileW(Below(root, file).c_str());
}

bool AskToInstall(HWND owner) {
  return MessageBoxW(owner, u"Install Kestrum Agent", u"Install Kestrum", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Whether the file's last byte is something other than a line break: a line
// appended then would run on from the last line of another program.
bool LastLineIsOpen(const std::u16string& path) {
  FILE* file = _wfopen(path.c_str(), u"rb");
  if (!file) return false;
  char last = '\n';
  // An empty file fails the seek and keeps the preset line break, so nothing is put before its
  // first line.
  if (std::fseek(file, -1, SEEK_END) == 0 && std::fread(&last, 1, 1, file) != 1) last = '\n';
  std::fclose(file);
  return last != '\n';
}

void AppendToStartUpList(const std::u16string& list, std::u16string_view programFolder) {
  const bool open = LastLineIsOpen(list);
  FILE* file = _wfopen(list.c_str(), u"at");
  if (!file) return;
  if (open) fputws(u"\n", file);
  fputws(StartUpListLine(programFolder).c_str(), file);
  std::fclose(file);
}

// The prepared record replaces the configuration in one step, so a failure
// on the way leaves the configuration that was there rather than none.
void TakeOverPreparedRecord(std::u16string_view root, HWND owner) {
  const std::u16string prepared = Below(root, kPreparedRecord);
  // The prepared record is deleted only after a successful copy; the reset is attempted either
  // way.
  if (CopyFileW(prepared.c_str(), Below(root, kConfigRecordPath).c_str(), FALSE)) DeleteFileW(prepared.c_str());
  if (!SoftResetDevice()) MessageBoxW(owner, u"Can not Soft Reset PPC", u"Kestrum", MB_OK);
}

}  // namespace

ListedShell FirstListedShell(const std::u16string& listPath) {
  FILE* list = _wfopen(listPath.c_str(), u"rt");
  if (!list) return ListedShell::None;
  const ListedShell listed = FirstListedShellIn(list);
  std::fclose(list);
  return listed;
}

ListedShell FirstListedShellIn(FILE* list) {
  ListedShell listed = ListedShell::None;
  ReadTextPiecesIn(list, [&](std::string_view piece) {
    // The match is case-sensitive, and a piece holding both names counts as Kestrum.
    if (piece.find("Kestrum.exe") != std::string_view::npos)
      listed = ListedShell::Kestrum;
    else if (piece.find("PindarSec.exe") != std::string_view::npos)
      listed = ListedShell::PindarSec;
    return listed == ListedShell::None;
  });
  return listed;
}

// The line must contain "Kestrum.exe" exactly as FirstListedShellIn searches for it, or the next
// start would not see the installation and would go through it again. The folder "\Card\kvo" gives
// RUN "\Card\kvo\Kestrum.exe".
std::u16string StartUpListLine(std::u16string_view programFolder) {
  std::u16string line = u"RUN \"";
  line += programFolder;
  line += u"\\Kestrum.exe\"\n";
  return line;
}

StartUpLoad RunSelfInstallationCheck(const ShellLocation& shell, HWND owner, ConfigRecord& config,
                                     ResetBlock& block) {
  const std::u16string_view root = shell.installRoot;
  CreateDirectoryW(Below(root, kUpdateFolder).c_str(), nullptr);
  CreateDirectoryW(Below(root, kAutorunFolder).c_str(), nullptr);
  const std::u16string list = Below(root, kStartUpList);
  if (!FileExists(list)) {
    // Only for a missing list: this mode would empty an existing one.
    if (FILE* created = _wfopen(list.c_str(), u"w+t")) std::fclose(created);
  }

  const ListedShell listed = FirstListedShell(list);
  // This deletes the list just read as well; AppendToStartUpList creates it again, and `listed`
  // keeps the old answer.
  if (listed == ListedShell::PindarSec) RemoveSiblingProduct(root);

  const StartUpLoad loaded = LoadAtStartUp(root, ReadInstallationSettings(), config, block);
  const bool prepared = FileExists(Below(root, kPreparedRecord)) != FALSE;
  // A shell already listed returns before the prepared record is touched.
  if (listed == ListedShell::Kestrum) return loaded;
  // Refusing adds nothing to the list, so the question comes back at the next start.
  if (!prepared && !AskToInstall(owner)) return loaded;

  AppendToStartUpList(list, shell.programFolder);
  CreateStartUpShortcuts(shell.programPath);
  // The copy comes after the load, so `config` still holds the earlier values.
  if (prepared) TakeOverPreparedRecord(root, owner);
  return loaded;
}
