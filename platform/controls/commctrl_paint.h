// Small drawing steps the controls share, over the device's GDI calls.
#pragma once

#include <string_view>

#include "ce/commctrl.h"

namespace kp::controls::paint {

void fill(HDC dc, const RECT& r, COLORREF colour);
// One line of text in `r`, cut with an ellipsis when it does not fit.
// `align` is DT_LEFT, DT_CENTER or DT_RIGHT; more DT_ flags may be added.
void text(HDC dc, const RECT& r, std::u16string_view s, UINT align, COLORREF colour);
// A raised (or, pressed, sunken) 3D frame inside `r`.
void frame3d(HDC dc, const RECT& r, bool sunken);
// A one-pixel frame inside `r`.
void frame(HDC dc, const RECT& r, COLORREF colour);
// Dotted lines of single pixels, every other one.
void dotted_horizontal(HDC dc, int x0, int x1, int y, COLORREF colour);
void dotted_vertical(HDC dc, int x, int y0, int y1, COLORREF colour);
// A small filled triangle pointing up or down, centred in `r`.
void triangle(HDC dc, const RECT& r, bool up, COLORREF colour);

COLORREF sys(int index);
bool intersects(const RECT& a, const RECT& b);

}  // namespace kp::controls::paint
