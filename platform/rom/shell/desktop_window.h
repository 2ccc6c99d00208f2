// The desktop, class "DesktopExplorerWindow", titled "Desktop": the Today
// screen under the task bar with the date, the owner and the day's items.
// A tap on the date opens the clock settings, on the owner the owner's.
#pragma once

#include "rom/ui/label.h"
#include "rom/ui/push_button.h"
#include "rom/ui/rom_window.h"

namespace kp::rom {

class DesktopWindow : public RomWindow {
 public:
  static constexpr int kDateId = 101;
  static constexpr int kOwnerId = 102;
  static constexpr int kItemsId = 103;

  bool create();
  void refresh();
  void layout();

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;

 private:
  PushButton date_;
  PushButton owner_;
  Label items_;
};

// "Tuesday, January 7, 2025".
std::u16string long_date(const SYSTEMTIME& t);

// The owner's name (HKEY_CURRENT_USER\ControlPanel\Owner "Name"); empty
// when none is set.
std::u16string owner_name();

}  // namespace kp::rom
