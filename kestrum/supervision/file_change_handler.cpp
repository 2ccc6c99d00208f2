#include "supervision/file_change_handler.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ce/afx/c_time.h"
#include "ce/storage.h"
#include "shell/launcher_dlg.h"
#include "supervision/update_end.h"
#include "supervision/update_files.h"
#include "supervision/update_texts.h"

namespace {

bool SameText(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) {
           return fold(x) == fold(y);
         });
}

// The shell's own bookkeeping: the folder of its reset block, which the
// report timer stamps every few seconds (through a temporary file renamed
// over it), and its event log. Counted as activity, they would keep a
// session whose server has gone open for ever, and reporting with it.
bool IsOwnBookkeeping(const CLauncherDlg& launcher, const FILECHANGENOTIFY& change) {
  const auto* path = reinterpret_cast<LPCWSTR>(change.fci.dwItem1);
  if (!path) return false;
  const std::u16string_view changed(path);
  const std::u16string stateFolder = launcher.m_installRoot + u"\\2577\\";
  return (changed.size() > stateFolder.size() && SameText(changed.substr(0, stateFolder.size()), stateFolder)) ||
         SameText(changed, launcher.m_installRoot + u"\\kvo\\kestrum.log");
}

std::u16string UpperCase(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return upper;
}

std::u16string_view NameOf(std::u16string_view path) {
  const auto slash = path.rfind(u'\\');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void OnFileChange(CLauncherDlg& launcher, const FILECHANGENOTIFY& change) {
  // Any other change counts as activity of a running session and of an
  // arriving update.
  if (!IsOwnBookkeeping(launcher, change)) launcher.m_lastActivityTime = CTime::GetCurrentTime().GetTime();

  const auto* item = reinterpret_cast<LPCWSTR>(change.fci.dwItem1);
  if (!item) return;
  const std::u16string path(item);
  const std::u16string upper = UpperCase(path);
  const bool inDrop = upper.find(u"\\MY DOCUMENTS\\UPDATE") != std::u16string::npos;
  const bool inStaging = upper.find(u"\\KVO\\UPDATE\\") != std::u16string::npos;
  const bool isList = upper.find(u"UPDATE.INI") != std::u16string::npos;

  if (inDrop || inStaging)
    launcher.m_notification.Show(launcher.m_hWnd, kUpdatingTitle, UpdatingHtml(path), launcher.m_notificationShown);
  // Temporary files of programs still writing.
  if (upper.find(u'~') != std::u16string::npos) return;

  const UpdateFiles files(launcher.m_installRoot);
  if (inDrop || inStaging) {
    // The first update of an installation makes its staging folder.
    if (!FolderExists(files.staging)) CreateDirectoryW(files.staging.c_str(), nullptr);
    // A file already in the staging folder is copied onto itself, which
    // fails harmlessly.
    CopyFileW(path.c_str(), (files.staging + std::u16string(NameOf(path))).c_str(), FALSE);
  }

  const LONG event = change.fci.wEventId;
  if (isList && (event == SHCNE_CREATE || event == SHCNE_UPDATEITEM)) {
    launcher.m_updatePending = TRUE;
    CreateEmptyFile(files.runMarker);
    // A list that arrives anew is an update of its own, even one whose list
    // reads like the one installed before.
    ForgetInstalledUpdate(files);
  }
}
