/*
 * Gives each control its notifications, font, measurements and a few standard message replies. The
 * measuring calls borrow the window's DC, select the current font and put the old one back before
 * releasing the DC.
 */
#include "controls/commctrl_window.h"

namespace kp::controls {

// SendMessageW returns only after the receiver is done, so `hdr` may live on the caller's stack
// and anything the receiver writes into it can be read afterwards.
LRESULT ControlWindow::notify(UINT code, NMHDR* hdr, HWND to) const {
  const HWND target = to ? to : parent();
  if (!target) return 0;
  hdr->hwndFrom = hwnd_;
  hdr->idFrom = static_cast<UINT_PTR>(id());
  hdr->code = code;
  return SendMessageW(target, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

LRESULT ControlWindow::notify(UINT code) const {
  NMHDR hdr{};
  return notify(code, &hdr);
}

RECT ControlWindow::client() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return r;
}

HFONT ControlWindow::font() const {
  return font_ ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

ControlWindow::TextMetrics ControlWindow::text_metrics() const {
  // The defaults, 13 and 6, stand when there is no DC or the metrics are not positive, so callers
  // never get a zero height.
  TextMetrics m;
  HDC dc = GetDC(hwnd_);
  if (!dc) return m;
  HGDIOBJ old = SelectObject(dc, font());
  TEXTMETRICW tm{};
  if (GetTextMetricsW(dc, &tm)) {
    m.height = tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : m.height;
    m.average_width = tm.tmAveCharWidth > 0 ? static_cast<int>(tm.tmAveCharWidth) : m.average_width;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return m;
}

int ControlWindow::text_width(std::u16string_view text) const {
  HDC dc = GetDC(hwnd_);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, font());
  SIZE s{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &s);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return static_cast<int>(s.cx);
}

bool ControlWindow::common_message(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) invalidate();
      result = 0;
      return true;
    case WM_GETFONT:
      // Answers with the font that was set, so null means the default is in use; font() would hide
      // that.
      result = reinterpret_cast<LRESULT>(font_);
      return true;
    case WM_GETDLGCODE:
      // With these bits the dialog manager leaves arrow keys to the control, while Tab still moves
      // the focus.
      result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return true;
    default:
      return false;
  }
}

}  // namespace kp::controls
