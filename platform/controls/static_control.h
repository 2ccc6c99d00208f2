// The "STATIC" class: texts (left, centred, right, without wrapping),
// icons, bitmaps, filled and framed rectangles, and STN_CLICKED taps with
// SS_NOTIFY.
#pragma once

#include "ce/basic_controls.h"
#include "controls/control_states.h"

namespace kp::user {
class WindowManager;
}

namespace kp::controls {

struct StaticState {
  HANDLE image = nullptr;  // icon or bitmap shown
  bool owns_image = false;  // a bitmap the template named; deleted with the control
};

class StaticControl {
 public:
  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  static void register_class(user::WindowManager& wm);

 private:
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  void create(HWND h, StaticState& s, const CREATESTRUCTW& cs);
  HANDLE set_image(HWND h, StaticState& s, HANDLE image, bool owned);
  void fit_to_image(HWND h, const StaticState& s);
  void paint(HWND h, StaticState& s);

  ControlStates<StaticState> states_;
};

}  // namespace kp::controls
