/*
 * Draws its own window text on a filled background. set_text and outside callers both end in
 * WM_SETTEXT, which stores the text and asks for a repaint, so no second copy has to be kept in
 * step.
 */
#include "rom/ui/label.h"

#include <string>

#include "rom/ui/ui_support.h"

namespace kp::rom {

bool Label::create(HWND parent, int id, RECT rect, std::u16string_view text, LabelStyle style) {
  style_ = style;
  const std::u16string t(text);
  return RomWindow::create({u"KpRomLabel", t.c_str(), WS_CHILD | WS_VISIBLE, 0, rect, parent, id});
}

void Label::set_text(std::u16string_view text) {
  // Equal text is skipped, so the task bar's regular refresh doesn't repaint unchanged labels.
  if (!hwnd() || window_text(hwnd()) == text) return;
  const std::u16string t(text);
  SetWindowTextW(hwnd(), t.c_str());
}

LRESULT Label::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETTEXT) {
    // The default handler is what stores the text; on_paint reads it back.
    const LRESULT r = DefWindowProcW(hwnd(), message, wparam, lparam);
    invalidate();
    return r;
  }
  return RomWindow::on_message(message, wparam, lparam);
}

void Label::on_paint(HDC dc, const RECT& client) {
  HBRUSH background = CreateSolidBrush(style_.background);
  FillRect(dc, &client, background);
  DeleteObject(background);
  HGDIOBJ old = SelectObject(dc, ui_font(style_.font_height, style_.bold));
  RECT r = client;
  InflateRect(&r, -style_.padding, -style_.padding);
  draw_text(dc, window_text(hwnd()), r, style_.format, style_.text);
  SelectObject(dc, old);
}

}  // namespace kp::rom
