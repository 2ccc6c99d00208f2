// The "EDIT" class, single line: typing, backspace and delete, the caret
// and the selection, password characters, read-only text, numbers only,
// scrolling sideways (ES_AUTOHSCROLL; without it text stops at the width).
// The caret does not blink, so the screen stays the same from run to run.
#pragma once

#include <string>

#include "ce/basic_controls.h"
#include "controls/control_states.h"

namespace kp::user {
class WindowManager;
}

namespace kp::controls {

struct EditState {
  std::size_t anchor = 0;  // where the selection started
  std::size_t caret = 0;   // the other end of the selection, where the caret is
  int scroll = 0;          // pixels of the text scrolled out at the left
  std::size_t limit = 30000;
  WCHAR password_char = 0;
  bool focused = false;
  bool dragging = false;
};

class EditControl {
 public:
  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  static void register_class(user::WindowManager& wm);

 private:
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  // Replaces the selection; false (and nothing changes) when the text would
  // break the limit or not fit without ES_AUTOHSCROLL.
  bool replace_selection(HWND h, EditState& s, std::u16string_view with, bool notify);
  void type_char(HWND h, EditState& s, WCHAR c);
  void key(HWND h, EditState& s, UINT vk);
  void set_text(HWND h, std::u16string_view text);
  std::u16string shown_text(HWND h, const EditState& s) const;
  // Pixel offsets of every caret position of the shown text.
  std::vector<int> offsets(HWND h, const EditState& s) const;
  std::size_t index_at(HWND h, const EditState& s, int x) const;
  void scroll_to_caret(HWND h, EditState& s);
  void changed(HWND h, EditState& s);
  void paint(HWND h, EditState& s);

  ControlStates<EditState> states_;
};

}  // namespace kp::controls
