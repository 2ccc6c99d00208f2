// Rectangles, frames, edges, lines, polygons, ellipses and pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gdi/api_support.h"

using namespace kp::gdi;
using namespace kp::gdi::api;

namespace {

// Draws lines, frames and filled figures into a DC and reads or writes single pixels. Coordinates
// are clamped first; then straight-edged areas and short thin lines go to the raster functions in
// target coordinates, while ellipses, polygon interiors and wide or very long lines go through
// cairo in logical coordinates. Figures take pen and brush from the slots of the DC, whereas the
// rectangle helpers get their colours from the call. Where a figure has both, the interior is
// painted before the outline so that the pen stays on top.
RECT normalised(int left, int top, int right, int bottom) {
  return clamped(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
}

// Fills a logical rectangle of the DC with a colour.
void fill(DeviceContext& dc, const RECT& logical, COLORREF color) {
  // Clamping comes before to_target, so the conversion starts from bounded numbers.
  raster::fill(dc.target(), dc.clip_rects(), dc.to_target(clamped(logical)), pixel_of(color));
}

// Cairo wants channels from 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2.
void set_source(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// A segment with the DC's pen, its last point excluded.
void pen_line(DeviceContext& dc, int x0, int y0, int x1, int y1) {
  const Pen& pen = *dc.pen.object;
  if (pen.null_style()) return;
  x0 = clamped(x0);
  y0 = clamped(y0);
  x1 = clamped(x1);
  y1 = clamped(y1);
  // Pixel by pixel only where the line is short enough to walk.
  constexpr int kWalkable = 4096;
  if (pen.pixel_width() == 1 && std::abs(x1 - x0) <= kWalkable && std::abs(y1 - y0) <= kWalkable) {
    // The raster functions know nothing of the DC's origin, so it is added by hand; the cairo path
    // below stays logical.
    const POINT o = dc.origin();
    raster::line(dc.target(), dc.clip_rects(), x0 + o.x, y0 + o.y, x1 + o.x, y1 + o.y, pixel_of(pen.color()),
                 pen.dashed());
    return;
  }
  cairo_t* cr = dc.cairo();
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, pen.pixel_width());
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set_source(cr, pen.color());
  // Whole numbers are pixel corners to cairo. Adding a half aims at the centre: pixel 10 covers 10
  // to 11, so the line runs through 10.5.
  cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
  cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

bool valid_points(const POINT* points, int count, int minimum) {
  if (!points || count < minimum) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = dc_of(hdc);
  if (!dc) return 0;
  if (!rect) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  COLORREF color = 0;
  bool hollow = false;
  if (!brush_color(brush, &color, &hollow)) return 0;
  // A hollow brush paints nothing but still counts as success.
  if (!hollow) fill(*dc, *rect, color);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = dc_of(hdc);
  if (!dc) return 0;
  if (!rect) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  COLORREF c = 0;
  bool hollow = false;
  if (!brush_color(brush, &c, &hollow)) return 0;
  const RECT r = clamped(*rect);
  // Without this test a rectangle of zero height would still get its top row painted, since that
  // strip is one pixel high whatever the bottom is.
  if (hollow || r.left >= r.right || r.top >= r.bottom) return 1;
  fill(*dc, RECT{r.left, r.top, r.right, r.top + 1}, c);
  fill(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
  fill(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, c);
  fill(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, c);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (!rect) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT t = dc->to_target(clamped(*rect));
  // DSTINVERT uses only the destination, hence the null source. Inverting the same area twice
  // brings back the old pixels.
  raster::blit(dc->target(), dc->clip_rects(), t.left, t.top, t.right - t.left, t.bottom - t.top, nullptr, 0,
               DSTINVERT);
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (!rect) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Drawn by XOR, so a second call with the same rectangle erases the frame.
  raster::dotted_frame_xor(dc->target(), dc->clip_rects(), dc->to_target(clamped(*rect)));
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  const RECT r = normalised(left, top, right, bottom);
  const Brush& brush = *dc->brush.object;
  const Pen& pen = *dc->pen.object;
  if (pen.null_style()) {
    // Without a pen the figure is one pixel smaller on the right and bottom.
    if (!brush.hollow_style()) fill(*dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush.color());
    return TRUE;
  }
  const int w = pen.pixel_width();
  // A wide pen is centred on the one-pixel frame.
  const RECT outer{r.left - (w - 1) / 2, r.top - (w - 1) / 2, r.right + w / 2, r.bottom + w / 2};
  // The interior begins where the pen ends. For 10, 10, 20, 20 and a pen of 3, `outer` is 9, 9,
  // 21, 21, the left edge covers columns 9 to 11 and the fill is 12, 12, 18, 18.
  if (!brush.hollow_style())
    fill(*dc, RECT{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w}, brush.color());
  // The strips below are solid, so a dashed outline is walked as four segments. Each leaves out
  // its last point and the next one starts there, so no corner is drawn twice.
  if (w == 1 && pen.dashed()) {
    const LONG x1 = r.right - 1, y1 = r.bottom - 1;
    pen_line(*dc, r.left, r.top, x1, r.top);
    pen_line(*dc, x1, r.top, x1, y1);
    pen_line(*dc, x1, y1, r.left, y1);
    pen_line(*dc, r.left, y1, r.left, r.top);
    return TRUE;
  }
  const COLORREF c = pen.color();
  fill(*dc, RECT{outer.left, outer.top, outer.right, outer.top + w}, c);
  fill(*dc, RECT{outer.left, outer.bottom - w, outer.right, outer.bottom}, c);
  fill(*dc, RECT{outer.left, outer.top, outer.left + w, outer.bottom}, c);
  fill(*dc, RECT{outer.right - w, outer.top, outer.right, outer.bottom}, c);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  const RECT r = normalised(left, top, right, bottom);
  const Brush& brush = *dc->brush.object;
  const Pen& pen = *dc->pen.object;
  // Zero stands for no pen: the radii are then not reduced and the stroke below is skipped.
  const double w = pen.null_style() ? 0 : pen.pixel_width();
  // A stroke lies half on each side of its path, so the radius gives up half the pen. A width of
  // 20 with a pen of 2 gives 9, and the outer edge lands at 10.
  const double rx = (r.right - r.left - w) / 2.0;
  const double ry = (r.bottom - r.top - w) / 2.0;
  // A figure no larger than its pen draws nothing and still succeeds.
  if (rx <= 0 || ry <= 0) return TRUE;
  cairo_t* cr = dc->cairo();
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The inner save confines the scaling to building the path. If it were still active at the
  // stroke, the pen would be stretched along with the ellipse.
  cairo_save(cr);
  cairo_translate(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  if (!brush.hollow_style()) {
    set_source(cr, brush.color());
    // Keeps the path, which the stroke needs again.
    cairo_fill_preserve(cr);
  }
  if (w > 0) {
    set_source(cr, pen.color());
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
  }
  // With a null pen the path is still there, and cairo_restore does not drop it; it would
  // otherwise join the next figure drawn.
  cairo_new_path(cr);
  cairo_restore(cr);
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  pen_line(*dc, dc->position.x, dc->position.y, x, y);
  // The position moves even when a null pen drew nothing, and it is kept unclamped because
  // pen_line clamps its own copies.
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  auto dc = dc_of(hdc);
  if (!dc || !valid_points(points, count, 2)) return FALSE;
  // Each segment leaves its last point to the next one. The DC's current position is neither used
  // nor moved.
  for (int i = 1; i < count; ++i) pen_line(*dc, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  auto dc = dc_of(hdc);
  if (!dc || !valid_points(points, count, 2)) return FALSE;
  const Brush& brush = *dc->brush.object;
  if (!brush.hollow_style()) {
    cairo_t* cr = dc->cairo();
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, dc->poly_fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // The same half-pixel shift as in pen_line, so that interior and outline share their corner
    // points.
    cairo_move_to(cr, clamped(points[0].x) + 0.5, clamped(points[0].y) + 0.5);
    for (int i = 1; i < count; ++i) cairo_line_to(cr, clamped(points[i].x) + 0.5, clamped(points[i].y) + 0.5);
    cairo_close_path(cr);
    set_source(cr, brush.color());
    cairo_fill(cr);
    cairo_restore(cr);
  }
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    // The remainder closes the figure: with three points, the last segment runs from index 2 back
    // to 0.
    const POINT& b = points[(i + 1) % count];
    pen_line(*dc, a.x, a.y, b.x, b.y);
  }
  return TRUE;
}

void Draw3dRect(HDC hdc, const RECT* rect, COLORREF top_left, COLORREF bottom_right) {
  auto dc = dc_of(hdc);
  if (!dc || !rect) return;
  const RECT r = clamped(*rect);
  const LONG x = r.left, y = r.top, cx = r.right - r.left, cy = r.bottom - r.top;
  if (cx <= 0 || cy <= 0) return;
  // The first two strips stop a pixel short, leaving the top right and bottom left corners to
  // `bottom_right`. At 0, 0 with size 10 by 5, the top strip covers columns 0 to 8 and column 9
  // belongs to the right edge.
  fill(*dc, RECT{x, y, x + cx - 1, y + 1}, top_left);
  fill(*dc, RECT{x, y, x + 1, y + cy - 1}, top_left);
  fill(*dc, RECT{x + cx - 1, y, x + cx, y + cy}, bottom_right);
  fill(*dc, RECT{x, y + cy - 1, x + cx, y + cy}, bottom_right);
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (!rect) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECT r = clamped(*rect);
  // Paints a one-pixel ring on the flagged sides and then shrinks `r` on those sides only, so the
  // next ring or the middle fits inside. It changes the shared `r`, so the outer ring must come
  // before the inner one.
  auto ring = [&](COLORREF tl, COLORREF br) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (flags & BF_LEFT) fill(*dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, tl);
    if (flags & BF_TOP) fill(*dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, tl);
    if (flags & BF_RIGHT) fill(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
    if (flags & BF_BOTTOM) fill(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  };
  const bool mono = (flags & BF_MONO) != 0;
  const bool flat = (flags & BF_FLAT) != 0;
  const UINT outer = edge & BDR_OUTER;
  const UINT inner = edge & BDR_INNER;
  if (outer) {
    // BF_MONO wins over BF_FLAT, and both win over the raised or sunken look.
    if (mono) {
      ring(sys_color(COLOR_WINDOWFRAME), sys_color(COLOR_WINDOWFRAME));
    } else if (flat) {
      ring(sys_color(COLOR_BTNSHADOW), sys_color(COLOR_BTNSHADOW));
    } else if (outer & BDR_RAISEDOUTER) {
      ring(sys_color(COLOR_3DLIGHT), sys_color(COLOR_3DDKSHADOW));
    } else {
      ring(sys_color(COLOR_BTNSHADOW), sys_color(COLOR_BTNHIGHLIGHT));
    }
  }
  if (inner) {
    if (mono) {
      ring(sys_color(COLOR_WINDOW), sys_color(COLOR_WINDOW));
    } else if (flat) {
      ring(sys_color(COLOR_BTNFACE), sys_color(COLOR_BTNFACE));
    } else if (inner & BDR_RAISEDINNER) {
      ring(sys_color(COLOR_BTNHIGHLIGHT), sys_color(COLOR_BTNSHADOW));
    } else {
      ring(sys_color(COLOR_3DDKSHADOW), sys_color(COLOR_3DLIGHT));
    }
  }
  if ((flags & BF_MIDDLE) && r.left < r.right && r.top < r.bottom)
    fill(*dc, r, sys_color(mono || flat ? COLOR_WINDOW : COLOR_BTNFACE));
  // Hands back what the rings left over: 0, 0, 10, 10 with both rings on all four sides becomes 2,
  // 2, 8, 8.
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = dc_of(hdc);
  if (!dc) return CLR_INVALID;
  x = clamped(x);
  y = clamped(y);
  const POINT o = dc->origin();
  const RECT one{x + o.x, y + o.y, x + o.x + 1, y + o.y + 1};
  // The clip is searched first because the result must tell whether the pixel was visible. The
  // fill then takes the whole clip list, so the first hit ends the search.
  for (const RECT& c : dc->clip_rects()) {
    if (!raster::empty(raster::intersect(one, c))) {
      raster::fill(dc->target(), dc->clip_rects(), one, pixel_of(color));
      return color & 0x00FFFFFFu;
    }
  }
  return CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = dc_of(hdc);
  if (!dc) return CLR_INVALID;
  const POINT o = dc->origin();
  const LONG tx = clamped(x) + o.x, ty = clamped(y) + o.y;
  // A pixel outside the clip cannot be read. The flush before the read matters because cairo may
  // still hold back drawing that has not reached the pixel memory.
  for (const RECT& c : dc->clip_rects()) {
    if (tx >= c.left && tx < c.right && ty >= c.top && ty < c.bottom) {
      // Premultiplied: what shows over black, as on the screen.
      dc->target().flush();
      return colorref_from_pixel(dc->target().row(ty)[tx]);
    }
  }
  return CLR_INVALID;
}
