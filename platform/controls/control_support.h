// Small helpers the control procedures share: texts, fonts, the parent's
// colours, notifications and painting frames.
#pragma once

#include <string>

#include "ce/basic_controls.h"
#include "ce/gdi.h"

namespace kp::controls::support {

std::u16string window_text(HWND h);
int control_id(HWND h);
DWORD style_of(HWND h);
// WM_COMMAND to the parent with the control's id and the code.
void notify_parent(HWND control, WORD code);
// Asks the parent for the colours (WM_CTLCOLORBTN, ...) and sets them on
// the DC; returns the background brush to fill with.
HBRUSH parent_colours(HWND control, HDC dc, UINT ctlcolor_message);
// Marks the window so taps reach what lies behind it (or not).
void set_tap_through(HWND h, bool through);

// Selects the window's font into the DC for the life of the object.
class FontScope {
 public:
  FontScope(HWND h, HDC dc);
  ~FontScope();
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// DrawText within `r` after the alignment bits: DT_LEFT / DT_CENTER /
// DT_RIGHT across, and top, centre or bottom down (vertical: 0, 1, 2).
// Multi-line text wraps at words.
void draw_aligned_text(HDC dc, const std::u16string& text, RECT r, UINT horizontal, int vertical, bool multiline);

}  // namespace kp::controls::support
