#include "supervision/update_thread.h"

#include <string>

#include "ce/afx/c_win_app.h"
#include "ce/aygshell.h"
#include "ce/storage.h"
#include "ce/user.h"
#include "common/text_lines.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"
#include "supervision/installed_package.h"
#include "supervision/update_end.h"
#include "supervision/update_files.h"
#include "supervision/update_list.h"

namespace {

constexpr std::u16string_view kListName = u"update.ini";

std::u16string LowerCase(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

// Copies the staged file to every folder update.ini names for it. A file
// that no copy took stays in the staging folder, with an event naming it.
void InstallStagedFile(CLauncherDlg& launcher, const UpdateFiles& files, const std::u16string& name) {
  const std::u16string staged = files.staging + name;
  bool listed = false;
  bool copied = false;
  ForEachTextLine(files.list, [&](std::u16string_view line) {
    const auto entry = ParseUpdateListLine(line);
    if (!entry || entry->name != name) return;
    listed = true;
    const std::u16string& folder = entry->folder;
    launcher.m_lastDirectory = folder;
    // One level only: a deeper missing path makes the copy fail.
    if (!FolderExists(folder)) CreateDirectoryW(folder.c_str(), nullptr);
    if (!CopyFileW(staged.c_str(), (folder + name).c_str(), FALSE)) return;
    launcher.LogEvent(EVENT_UPDATE, name);
    DeleteFileQuietly(staged);
    copied = true;
  });
  if (listed && !copied) launcher.LogEvent(EVENT_UPDATE, u"not copied: " + name);
}

// The installer runs on its own; nobody waits for it.
void OpenPackages(const UpdateFiles& files) {
  for (const std::u16string& cab : FileNamesIn(files.staging, u"*.CAB")) {
    if (IsPackageInstalled(cab)) continue;
    const std::u16string path = files.staging + cab;
    SHELLEXECUTEINFO execute{};
    execute.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
    execute.fMask = SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = u"open";
    execute.lpFile = path.c_str();
    execute.lpParameters = u"";
    execute.lpDirectory = u"";
    execute.nShow = SW_SHOW;
    execute.hInstApp = AfxGetInstanceHandle();
    ShellExecuteEx(&execute);
  }
}

}  // namespace

UINT UpdateThread(LPVOID param) {
  auto& launcher = *static_cast<CLauncherDlg*>(param);
  launcher.m_updateBusy = TRUE;
  const UpdateFiles files(launcher.m_installRoot);
  if (!FileExists(files.list)) {
    launcher.m_updateBusy = FALSE;
    return 0;
  }
  for (const std::u16string& entry : FileNamesIn(files.staging)) {
    const std::u16string name = LowerCase(entry);
    if (name != kListName) InstallStagedFile(launcher, files, name);
  }
  RecordInstalledUpdate(files);
  // The signature has served, unless a new bar or shell still waits to be
  // swapped in under it; without it the list alone lets the network report's
  // clean-up see that every file has gone.
  if (FileExists(files.signature) && !ProgramWaitsInStaging(files)) DeleteFileQuietly(files.signature);
  if (DeleteFileQuietly(files.runMarker)) DeleteFileQuietly(files.bootMarker);
  OpenPackages(files);
  launcher.m_updateBusy = FALSE;
  return 0;
}
