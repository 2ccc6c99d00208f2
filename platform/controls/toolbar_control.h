// The toolbar window ("ToolbarWindow32"): buttons over a ToolbarModel with
// images from bitmap strips (TB_ADDBITMAP) or an image list; a completed tap
// on an enabled button sends WM_COMMAND with its command to the parent (or
// the window TB_SETPARENT names), a disabled one sends nothing.
#pragma once

#include "controls/commctrl_window.h"
#include "controls/toolbar_model.h"

namespace kp::controls {

class ToolbarControl : public ControlWindow {
 public:
  ToolbarControl(CommonControls& room, HWND hwnd) : ControlWindow(room, hwnd) {}
  LRESULT on_message(UINT msg, WPARAM wp, LPARAM lp) override;

  const ToolbarModel& model() const { return model_; }

  // Space above and below the row of buttons.
  static constexpr int kPadding = 2;

 private:
  LRESULT add_bitmap(int count, const TBADDBITMAP* in);
  LRESULT add_buttons(int count, const TBBUTTON* in, int at);
  LRESULT get_button(int index, TBBUTTON* out) const;
  LRESULT set_state_bit(int command, BYTE bit, bool on);
  void auto_size();
  RECT button_rect(int index) const;  // client coordinates
  int hit(POINT p) const;

  void on_button_down(POINT p);
  void on_mouse_move(POINT p);
  void on_button_up(POINT p);
  void paint();
  void paint_button(HDC dc, int index);

  ToolbarModel model_;
  HIMAGELIST own_images_ = nullptr;  // built from TB_ADDBITMAP strips
  HIMAGELIST images_ = nullptr;      // TB_SETIMAGELIST: the program's
  HWND notify_to_ = nullptr;
  UINT struct_size_ = sizeof(TBBUTTON);
  int pressed_ = -1;
  bool pressed_inside_ = false;
};

}  // namespace kp::controls
