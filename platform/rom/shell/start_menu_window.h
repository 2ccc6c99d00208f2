// The start menu: a list under the start button of "Today" and the start
// menu's shortcuts, read afresh each time it opens. It has no title, so
// task lists leave it out, and it closes when another window comes to the
// front or an item is chosen.
#pragma once

#include <memory>
#include <vector>

#include "rom/shell/start_menu_items.h"
#include "rom/ui/push_button.h"
#include "rom/ui/rom_window.h"

namespace kp::rom {

class StartMenuWindow : public RomWindow {
 public:
  static constexpr const WCHAR* kClassName = u"KpStartMenu";
  static constexpr int kTodayId = 100;
  static constexpr int kItemBase = 101;  // + the item's place

  bool create();
  void open();
  void close();
  bool is_open() const;
  // The desktop to bring forward for "Today".
  void set_desktop(HWND desktop) { desktop_ = desktop; }

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;

 private:
  void choose(int id);

  std::vector<StartMenuItem> items_;
  std::vector<std::unique_ptr<PushButton>> buttons_;
  HWND desktop_ = nullptr;
  HWND previous_ = nullptr;  // in front before the menu opened
  int separator_y_ = -1;
};

}  // namespace kp::rom
