// The task bar, class "HHTaskBar": a strip across the top of the screen
// with the start button, the title of the window in front, the battery
// and the clock. It holds the hardware application buttons' hot keys and
// starts their programs.
#pragma once

#include "rom/shell/start_menu_window.h"
#include "rom/ui/label.h"
#include "rom/ui/push_button.h"
#include "rom/ui/rom_window.h"

namespace kp::rom {

class TaskBarWindow : public RomWindow {
 public:
  static constexpr int kStartId = 1;
  static constexpr int kTitleId = 2;  // its text is the front window's title
  static constexpr int kClockId = 3;

  bool create(HWND desktop);
  // Re-reads the front window's title, the battery and the clock.
  void refresh();

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;

 private:
  void layout();
  void register_hot_keys();
  void draw_battery(HDC dc, RECT area) const;

  PushButton start_;
  Label title_;
  Label clock_;
  StartMenuWindow menu_;
  int battery_percent_ = -1;  // -1: unknown
  bool charging_ = false;
};

}  // namespace kp::rom
