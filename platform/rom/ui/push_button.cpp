/*
 * Turns mouse messages into a click that the parent receives as WM_COMMAND. Pressing captures the
 * mouse and starts tracking_; moves switch pressed_ as the pointer leaves and returns; a release
 * counts as a click only inside an enabled button. Losing the capture cancels the press. on_paint
 * shows pressed_ and selected_ alike, but the mouse never changes selected_.
 */
#include "rom/ui/push_button.h"

#include <string>

#include "rom/ui/ui_support.h"

namespace kp::rom {

bool PushButton::create(HWND parent, int id, RECT rect, std::u16string_view text, ButtonStyle style) {
  style_ = style;
  const std::u16string t(text);
  return RomWindow::create({u"KpRomButton", t.c_str(), WS_CHILD | WS_VISIBLE, 0, rect, parent, id});
}

void PushButton::set_selected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  invalidate();
}

bool PushButton::inside(LPARAM lparam) const {
  RECT client{};
  GetClientRect(hwnd(), &client);
  // Captured moves can lie left of or above the button, so the coordinates are read as signed.
  return PtInRect(&client, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}) != 0;
}

LRESULT PushButton::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      // Without the capture, a release outside the button would go to another window and leave
      // this one pressed.
      SetCapture(hwnd());
      tracking_ = pressed_ = true;
      invalidate();
      return 0;
    case WM_MOUSEMOVE:
      if (tracking_ && pressed_ != inside(lparam)) {
        pressed_ = !pressed_;
        invalidate();
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!tracking_) return 0;
      tracking_ = false;
      // Settled before ReleaseCapture, which brings WM_CAPTURECHANGED back into this method and
      // clears the flags.
      const bool clicked = inside(lparam);
      pressed_ = false;
      ReleaseCapture();
      invalidate();
      // Posted, not sent, so the parent acts after this handler has returned.
      if (clicked && IsWindowEnabled(hwnd()))
        PostMessageW(GetParent(hwnd()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd()), kButtonClicked),
                     reinterpret_cast<LPARAM>(hwnd()));
      return 0;
    }
    case WM_CAPTURECHANGED:
      tracking_ = pressed_ = false;
      invalidate();
      return 0;
    case WM_SETTEXT:
    case WM_ENABLE: {
      const LRESULT r = DefWindowProcW(hwnd(), message, wparam, lparam);
      invalidate();
      return r;
    }
    default:
      return RomWindow::on_message(message, wparam, lparam);
  }
}

void PushButton::on_paint(HDC dc, const RECT& client) {
  const bool lit = pressed_ || selected_;
  const COLORREF face = lit ? GetSysColor(COLOR_HIGHLIGHT) : style_.face;
  // Disabled grey wins over the highlight's text colour.
  const COLORREF ink = !IsWindowEnabled(hwnd()) ? GetSysColor(COLOR_GRAYTEXT)
                       : lit                    ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                : style_.text;
  HBRUSH brush = CreateSolidBrush(face);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  HBRUSH border = CreateSolidBrush(style_.border);
  FrameRect(dc, &client, border);
  DeleteObject(border);

  const std::u16string text = window_text(hwnd());
  RECT r = client;
  InflateRect(&r, -3, -1);
  if (style_.icon) {
    const int s = style_.icon_size;
    const int y = (client.top + client.bottom - s) / 2;
    // Without text the icon is centred; with text it sits at the left inset. In a client area
    // starting at 0, a 16 pixel icon then has x 3 and the text starts at 23.
    const int x = text.empty() ? (client.left + client.right - s) / 2 : r.left;
    DrawIconEx(dc, x, y, style_.icon, s, s, 0, nullptr, DI_NORMAL);
    r.left = x + s + 4;
  }
  if (!text.empty()) {
    HGDIOBJ old = SelectObject(dc, ui_font(style_.font_height, style_.bold));
    draw_text(dc, text, r, style_.format, ink);
    SelectObject(dc, old);
  }
}

}  // namespace kp::rom
