// The control-panel host, \Windows\ctlpnl.exe: "library,applet,page" opens
// that applet of that library; no command line shows the control panel.
// It runs while it has a window open.
#include <string>

#include "ce/kernel.h"
#include "ce/user.h"
#include "rom/control_panel/applet_window.h"
#include "rom/control_panel/control_panel_window.h"
#include "rom/control_panel/cpl_command.h"
#include "rom/rom_programs.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

constexpr int kDllInitFailed = 1114;  // ERROR_DLL_INIT_FAILED

BOOL is_mine(HWND hwnd, LPARAM lparam) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd)) {
    *reinterpret_cast<bool*>(lparam) = true;
    return FALSE;
  }
  return TRUE;
}

bool has_windows() {
  bool any = false;
  EnumWindows(&is_mine, reinterpret_cast<LPARAM>(&any));
  return any;
}

int pump_while_windows() {
  MSG msg{};
  while (has_windows() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace

int ctlpnl_main(HINSTANCE, const std::u16string& command_line) {
  const auto command = CplCommand::parse(command_line);
  if (!command) return ERROR_INVALID_PARAMETER;
  HMODULE library = LoadLibraryW(command->library.c_str());
  if (!library) return static_cast<int>(GetLastError());
  auto applets = reinterpret_cast<APPLET_PROC>(GetProcAddressW(library, u"CPlApplet"));
  if (!applets) return ERROR_PROC_NOT_FOUND;
  if (!applets(nullptr, CPL_INIT, 0, 0)) return kDllInitFailed;

  ControlPanelWindow panel;
  if (!command->applet) {
    if (!panel.create(applets)) return static_cast<int>(GetLastError());
  } else {
    const long number = *command->applet;
    if (number >= applets(nullptr, CPL_GETCOUNT, 0, 0)) {
      applets(nullptr, CPL_EXIT, 0, 0);
      return ERROR_INVALID_PARAMETER;
    }
    // The page goes with CPL_STARTWPARMS; a library that does not take it
    // opens the applet as a double tap does.
    const std::u16string page = command->page.empty() ? u"0" : command->page;
    if (!applets(nullptr, CPL_STARTWPARMS, number, reinterpret_cast<LPARAM>(page.c_str()))) {
      NEWCPLINFOW info{};
      applets(nullptr, CPL_NEWINQUIRE, number, reinterpret_cast<LPARAM>(&info));
      if (applets(nullptr, CPL_DBLCLK, number, info.lData) != 0) {
        applets(nullptr, CPL_EXIT, 0, 0);
        return ERROR_INVALID_PARAMETER;
      }
    }
  }
  const int code = pump_while_windows();
  applets(nullptr, CPL_EXIT, 0, 0);
  return code;
}

}  // namespace kp::rom
