// The launcher's command bar and its password gate as the administrator
// works them: taps on the bar's buttons and the open menu's entries, the
// password typed into the "Lockword" dialog.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/device_fixture.h"

namespace ktest {

class LauncherDriver {
 public:
  explicit LauncherDriver(KestrumDeviceFixture& device) : f_(device) {}

  // The shell's main window (its message boxes share the title).
  HWND launcher();
  // The bar's buttons, left to right: a menu's text, a tool's command number.
  std::vector<std::u16string> bar_entries();
  void tap_menu_button();
  void tap_tool(UINT command);
  void tap_menu_entry(const std::u16string& text);
  // The menu's entry, then the password and OK in the "Lockword" dialog.
  void run_guarded(const std::u16string& entry, const std::u16string& password);
  void tap(HWND w);
  void tap_at(POINT p);

 private:
  std::optional<RECT> bar_button(bool menu, UINT command);
  KestrumDeviceFixture& f_;
};

}  // namespace ktest
