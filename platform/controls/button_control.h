// The "BUTTON" class: push, default push and owner-drawn buttons, check
// boxes (also three-state), radio buttons and group boxes.
#pragma once

#include "ce/basic_controls.h"
#include "controls/control_states.h"

namespace kp::user {
class WindowManager;
}

namespace kp::controls {

struct ButtonState {
  bool pushed = false;     // drawn pressed (BST_PUSHED)
  UINT check = BST_UNCHECKED;
  bool focused = false;
  bool tracking = false;   // the stylus went down on it and has the capture
  bool key_down = false;   // the space bar is held on it
  HANDLE image = nullptr;  // BS_ICON / BS_BITMAP picture, not owned
};

class ButtonControl {
 public:
  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  static void register_class(user::WindowManager& wm);

  std::shared_ptr<ButtonState> state(HWND h) const { return states_.get(h); }

 private:
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  void set_pushed(HWND h, ButtonState& s, bool pushed);
  void click(HWND h, ButtonState& s);
  void set_check(HWND h, ButtonState& s, UINT check);
  void paint(HWND h, ButtonState& s);

  ControlStates<ButtonState> states_;
};

}  // namespace kp::controls
