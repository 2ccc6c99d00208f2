// MessageBoxW: a modal dialog laid out for its text, with the icon of its
// type and its buttons, centred on the screen.
#pragma once

#include "ce/dialogs.h"
#include "controls/dialog_layout.h"

namespace kp::controls {

class MessageBox {
 public:
  // The pixels of the box for this text and type (exposed for the tests).
  static DialogLayout layout(LPCWSTR text, LPCWSTR caption, UINT type, int screen_width);
  static int run(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

 private:
  static INT_PTR proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
};

}  // namespace kp::controls
