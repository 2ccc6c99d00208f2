// The "SysTabControl32" class: the tab strip of the property sheets.
#pragma once

#include <string>
#include <vector>

#include "ce/tabs.h"
#include "controls/control_states.h"

namespace kp::user {
// Declared ahead because register_class takes it only by reference, which spares this header the
// full definition.
class WindowManager;
}

namespace kp::controls {

struct TabState {
  struct Tab {
    std::u16string text;
    LPARAM param = 0;
    RECT rect{};
  };
  std::vector<Tab> tabs;
  // Index into tabs; -1 means that no tab is current, which is the state of a strip that has just
  // been made and holds no tabs.
  int current = -1;
};

class TabControl {
 public:
  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  static void register_class(user::WindowManager& wm);

 private:
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  void layout(HWND h, TabState& s);
  RECT row(HWND h) const;
  bool select_by_tap(HWND h, TabState& s, int index);
  void paint(HWND h, TabState& s);

  ControlStates<TabState> states_;
};

}  // namespace kp::controls
