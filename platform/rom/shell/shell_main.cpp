// The standard shell, \Windows\shell32.exe: the desktop, the task bar and
// the input-panel button. One runs at a time; it ends with the device.
#include "ce/kernel.h"
#include "power/shell_ready.h"
#include "rom/rom_catalog.h"
#include "rom/rom_programs.h"
#include "rom/shell/desktop_window.h"
#include "rom/shell/sip_button_window.h"
#include "rom/shell/task_bar_window.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

int shell_main(HINSTANCE, const std::u16string&) {
  if (FindWindowW(kTaskBarClass.data(), nullptr)) return 0;
  DesktopWindow desktop;
  TaskBarWindow bar;
  SipButtonWindow sip;
  if (!desktop.create() || !bar.create(desktop.hwnd()) || !sip.create()) return static_cast<int>(GetLastError());
  SetForegroundWindow(desktop.hwnd());
  bar.refresh();
  kp::power::announce_shell_ready();
  return run_message_loop();
}

}  // namespace kp::rom
