/*
 * Helpers that control procedures call with a window handle, or with a DC they are painting on.
 * They talk to the parent through synchronous messages, and keep no state beyond the font that
 * FontScope has to put back.
 */
#include "ce/kernel.h"
#include "controls/control_support.h"

#include "controls/controls_room.h"
#include "user/window_manager.h"

namespace kp::controls::support {

std::u16string window_text(HWND h) {
  const int n = GetWindowTextLengthW(h);
  // One extra unit holds the terminator that GetWindowTextW writes; the resize below cuts the
  // string to what was really copied.
  std::u16string s(static_cast<std::size_t>(n > 0 ? n : 0) + 1, u'\0');
  const int got = GetWindowTextW(h, s.data(), static_cast<int>(s.size()));
  s.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return s;
}

int control_id(HWND h) { return GetDlgCtrlID(h); }

DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)); }

void notify_parent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(control_id(control), code), reinterpret_cast<LPARAM>(control));
}

HBRUSH parent_colours(HWND control, HDC dc, UINT message) {
  HWND parent = GetParent(control);
  LRESULT brush = 0;
  if (parent) brush = SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  // With no parent, or a parent that answers zero, the default handling chooses the colours and
  // brush.
  if (!brush) brush = DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  return reinterpret_cast<HBRUSH>(brush);
}

void set_tap_through(HWND h, bool through) {
  if (user::Window* w = room().wm().table().get(h)) w->tap_through = through;
}

FontScope::FontScope(HWND h, HDC dc) : dc_(dc) {
  // A window without a font of its own answers null; then the DC is left alone and the destructor
  // has nothing to restore.
  if (HFONT f = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0))) old_ = SelectObject(dc, f);
}

FontScope::~FontScope() {
  // The DC must still be valid here, so the scope has to end before the DC is released.
  if (old_) SelectObject(dc_, old_);
}

void draw_aligned_text(HDC dc, const std::u16string& text, RECT r, UINT horizontal, int vertical, bool multiline) {
  if (text.empty()) return;
  const int n = static_cast<int>(text.size());
  if (!multiline) {
    UINT format = horizontal | DT_SINGLELINE | DT_NOPREFIX;
    format |= vertical == 0 ? DT_TOP : vertical == 1 ? DT_VCENTER : DT_BOTTOM;
    DrawTextW(dc, text.c_str(), n, &r, format);
    return;
  }
  RECT measured = r;
  // DrawTextW aligns vertically only for single lines, so wrapped text is measured first with
  // DT_CALCRECT, which draws nothing, and placed by hand.
  DrawTextW(dc, text.c_str(), n, &measured, horizontal | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  const int h = measured.bottom - measured.top;
  const int room_h = r.bottom - r.top;
  // Text 40 high in a room of 100 starts 30 down; in a room of 20 it starts 10 above, overflowing
  // equally at both ends.
  if (vertical == 1)
    r.top += (room_h - h) / 2;
  else if (vertical == 2)
    r.top = r.bottom - h;
  r.bottom = r.top + h;
  DrawTextW(dc, text.c_str(), n, &r, horizontal | DT_WORDBREAK | DT_NOPREFIX);
}

}  // namespace kp::controls::support
