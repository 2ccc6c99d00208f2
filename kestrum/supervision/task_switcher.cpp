#include "supervision/task_switcher.h"

#include <algorithm>

#include "common/task_menu.h"
#include "resources/resource_ids.h"
#include "shell/launcher_dlg.h"
#include "shell/slot_launching.h"

namespace {

// The menu opens upwards from a little above the clock button's bottom edge.
constexpr int kMenuRaise = 16;

// "title,title," of the visible, titled windows but the kiosk's own, front
// to back: the window search for no program visits every window.
std::u16string TaskList() {
  AppWindowSearch search;
  EnumWindows(&EnumAppWindows, reinterpret_cast<LPARAM>(&search));
  return search.titles.data();
}

}  // namespace

void RunTaskSwitcher(CLauncherDlg& launcher) {
  const std::u16string titles = TaskList();
  RECT clock{};
  ::GetWindowRect(::GetDlgItem(launcher.m_hWnd, IDC_CLOCK_BUTTON), &clock);
  if (!launcher.m_taskMenuResource.LoadMenu(IDR_TASK_MENU)) return;
  launcher.m_taskMenu = ::GetSubMenu(launcher.m_taskMenuResource, 0);
  if (!launcher.m_taskMenu) return;
  FillTaskMenu(launcher.m_taskMenu, titles);
  ::TrackPopupMenu(launcher.m_taskMenu, 0, clock.left, clock.bottom - kMenuRaise, 0, launcher.m_hWnd, nullptr);
}

bool IsTaskEntry(UINT id) { return std::ranges::find(ID_TASK_ENTRIES, id) != std::end(ID_TASK_ENTRIES); }

void OnTaskChoice(CLauncherDlg& launcher, UINT id) {
  if (!launcher.m_taskMenu) return;
  ActivateWindowTitled(MenuTextOf(launcher.m_taskMenu, id));
}
