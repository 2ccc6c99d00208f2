/*
 * Small drawing helpers that work straight on a device context and keep no state of their own. The
 * frame and triangle shapes are built from fill, and fill and text put back the colours and modes
 * they change, so calls can follow in any order. Rectangles leave out their right and bottom
 * edges, as in GDI.
 */
#include "controls/commctrl_paint.h"

#include <algorithm>

namespace kp::controls::paint {

void fill(HDC dc, const RECT& r, COLORREF colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  // An opaque empty text paints the rectangle without making a brush.
  const COLORREF old = SetBkColor(dc, colour);
  ExtTextOutW(dc, r.left, r.top, ETO_OPAQUE, &r, u"", 0, nullptr);
  SetBkColor(dc, old);
}

// The length is passed along, so s needs no closing zero. DT_NOPREFIX shows an ampersand as it is,
// and text that is too wide ends in dots.
void text(HDC dc, const RECT& r, std::u16string_view s, UINT align, COLORREF colour) {
  if (s.empty() || r.right <= r.left) return;
  RECT box = r;
  const COLORREF old_colour = SetTextColor(dc, colour);
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, s.data(), static_cast<int>(s.size()), &box,
            align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_colour);
}

void frame3d(HDC dc, const RECT& r, bool sunken) {
  const COLORREF light = sys(COLOR_BTNHIGHLIGHT), dark = sys(COLOR_BTNSHADOW);
  // The first colour goes to the top and left; swapping the two turns a raised edge into a sunken
  // one.
  Draw3dRect(dc, &r, sunken ? dark : light, sunken ? light : dark);
}

void frame(HDC dc, const RECT& r, COLORREF colour) {
  fill(dc, {r.left, r.top, r.right, r.top + 1}, colour);
  fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, colour);
  fill(dc, {r.left, r.top, r.left + 1, r.bottom}, colour);
  fill(dc, {r.right - 1, r.top, r.right, r.bottom}, colour);
}

void dotted_horizontal(HDC dc, int x0, int x1, int y, COLORREF colour) {
  // The end is left out: from 0 to 5 the dots are at 0, 2 and 4.
  for (int x = x0; x < x1; x += 2) SetPixel(dc, x, y, colour);
}

void dotted_vertical(HDC dc, int x, int y0, int y1, COLORREF colour) {
  for (int y = y0; y < y1; y += 2) SetPixel(dc, x, y, colour);
}

void triangle(HDC dc, const RECT& r, bool up, COLORREF colour) {
  constexpr int kHalf = 4;
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int row = 0; row < kHalf; ++row) {
    const int half = up ? row : kHalf - 1 - row;
    const int y = cy - kHalf / 2 + row;
    fill(dc, {cx - half, y, cx + half + 1, y + 1}, colour);
  }
}

COLORREF sys(int index) { return GetSysColor(index); }

// Rectangles that merely touch do not intersect, and neither does an empty one.
bool intersects(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace kp::controls::paint
