#include "supervision/file_change_handler.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ce/afx/c_time.h"
#include "shell/launcher_dlg.h"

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

}  // namespace

void OnFileChange(CLauncherDlg& launcher, const FILECHANGENOTIFY& change) {
  // Any other change counts as activity of a running session.
  if (!IsOwnBookkeeping(launcher, change)) launcher.m_lastActivityTime = CTime::GetCurrentTime().GetTime();
}
