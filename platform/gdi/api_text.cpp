// Text: DrawText, ExtTextOut and TextOut, extents and metrics.
#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "gdi/api_support.h"
#include "gdi/text_layout.h"

using namespace kp::gdi;
using namespace kp::gdi::api;

namespace {

// Lays out text with the DC's font, draws it and measures it. DrawTextW breaks and aligns text
// inside a rectangle, and draws either from kept glyph images straight into the target or through
// cairo; ExtTextOutW places one line at a point and uses cairo throughout. Both paint the
// background before the glyphs and then report where the text landed to the text watch. The extent
// calls run the same layout without drawing, so measured and drawn widths come from one source.
void set_source(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Negative sizes must stop here, because cairo would fill such a rectangle mirrored to the other
// side of its corner.
void fill_logical(cairo_t* cr, COLORREF c, double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return;
  set_source(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// The text of a call: `count` -1 means zero-terminated.
bool text_of(LPCWSTR text, int count, std::u16string_view* out) {
  if (count == -1) {
    if (!text) return false;
    *out = kp::text::view(text);
    return true;
  }
  // Null text is accepted with a count of zero and becomes an empty view; negative counts other
  // than -1 are refused.
  if (count < 0 || (count > 0 && !text)) return false;
  *out = std::u16string_view(text ? text : u"", static_cast<std::size_t>(count));
  return true;
}

// Areas that do not meet give an inverted result: 0 to 5 with 8 to 10 yields left 8 and right 5.
RECT meet(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Tells the text watch where a text drawn into a window landed (`extent`,
// logical) and what room it had: the window, the call's own rectangle when
// it clips (logical, may be null) and the program's clip.
void report_text(DeviceContext& dc, std::u16string_view text, const RECT& extent, const RECT* clip_rect) {
  const TextWatch& watch = room().text_watch();
  if (!watch || !dc.window() || extent.right <= extent.left || extent.bottom <= extent.top) return;
  RECT space = dc.window_area();
  if (clip_rect) space = meet(space, dc.to_target(*clip_rect));
  // Only the bounding box of the user clip is counted, so holes in it do not show in `space`.
  if (dc.user_clip()) space = meet(space, dc.to_target(dc.user_clip()->box()));
  watch(DrawnText{dc.window(), std::u16string(text), dc.to_target(extent), space});
}

}  // namespace

// Returns the distance from the top of the rectangle to the bottom of the text, or 0 on failure.
// The caller's rectangle is written back clamped even when the call only draws.
int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
  auto dc = dc_of(hdc);
  if (!dc) return 0;
  std::u16string_view s;
  if (!rect || !text_of(text, count, &s)) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  *rect = clamped(*rect);
  const bool single = (format & DT_SINGLELINE) != 0;
  const int box_width = std::max<LONG>(0, rect->right - rect->left);
  TextLayout::Options o;
  o.prefixes = !(format & DT_NOPREFIX);
  o.hide_prefix = (format & DT_HIDEPREFIX) != 0;
  o.single_line = single;
  if ((format & DT_WORDBREAK) && !single) {
    o.wrap_width = std::max(1, box_width);
    // Wrapped text with an ellipsis keeps to the lines its box holds.
    const int line = dc->font.object->face().metrics().height;
    // A box 50 high with lines of 16 holds three; at least one is kept. When measuring, the height
    // of the box is no limit, and the test on `line` guards the division.
    if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT) && line > 0)
      o.max_lines = std::max<int>(1, (rect->bottom - rect->top) / line);
  } else if (format & DT_END_ELLIPSIS) {
    o.ellipsis_width = box_width;
  }
  Gdi& g = room();
  const TextLayout layout(g.fonts(), dc->font.object->face(), s, o);
  const int line_height = layout.metrics().height;
  const int lines = layout.line_count();
  const int total = lines * line_height;

  // Measuring ends here, before the drawing state of the DC is touched. Left and top stay as they
  // were.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + layout.width();
    rect->bottom = rect->top + total;
    return total;
  }

  LONG top = rect->top;
  if (single && (format & DT_VCENTER)) {
    // Text taller than its box sticks out evenly: a line of 16 in a box of 10 starts 3 above it.
    top = rect->top + (rect->bottom - rect->top - line_height) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    top = rect->bottom - line_height;
  }
  const RECT box{rect->left, rect->top, rect->left + box_width, std::max(rect->top, rect->bottom)};
  // Kept glyphs go straight into the target; anything else through cairo.
  GlyphImages& images = g.fonts().glyph_images();
  // Decided once for the whole layout, as the two ways need different clips: `clip` is in target
  // coordinates, the cairo clip in logical ones.
  const bool direct = layout.direct(images);
  raster::Clip clip;
  cairo_t* cr = nullptr;
  if (direct) {
    clip = dc->clip_rects();
    if (!(format & DT_NOCLIP))
      for (RECT& c : clip) c = raster::intersect(c, dc->to_target(box));
  } else {
    cr = dc->cairo();
    cairo_save(cr);
    if (!(format & DT_NOCLIP)) {
      cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
      cairo_clip(cr);
    }
  }
  constexpr LONG kFar = std::numeric_limits<LONG>::max();
  // Starts inside out, so the first line with any width replaces all four sides. If none has, it
  // stays inverted and report_text drops it.
  RECT extent{kFar, kFar, -kFar, -kFar};
  for (int i = 0; i < lines; ++i) {
    const int w = layout.line_width(i);
    LONG x = rect->left;
    if (format & DT_CENTER) {
      // A line of 40 in a box of 100 starts 30 in; one of 120 starts 10 to the left of the box.
      x = rect->left + (box_width - w) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - w;
    }
    const LONG y = top + i * line_height;
    if (direct) {
      if (dc->bk_mode == OPAQUE && w > 0 && line_height > 0)
        raster::fill(dc->target(), clip, dc->to_target(RECT{x, y, x + w, y + line_height}), pixel_of(dc->bk_color));
      const POINT o = dc->origin();
      layout.draw_line(images, dc->target(), clip, i, x + o.x, y + o.y, pixel_of(dc->text_color));
    } else {
      if (dc->bk_mode == OPAQUE) fill_logical(cr, dc->bk_color, x, y, w, line_height);
      set_source(cr, dc->text_color);
      layout.draw_line(cr, i, x, y);
    }
    if (w > 0) extent = RECT{std::min(extent.left, x), std::min(extent.top, y), std::max(extent.right, x + w),
                             std::max(extent.bottom, y + line_height)};
  }
  // Pairs with the save on the cairo path; `cr` is null when glyphs were drawn directly.
  if (cr) cairo_restore(cr);
  report_text(*dc, s, extent, (format & DT_NOCLIP) ? nullptr : rect);
  // Includes the offset of the alignment: one line of 16 centred in a box of 50 starts at 17, so
  // the result is 33.
  return static_cast<int>(top - rect->top) + total;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const int* dx) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  if ((count > 0 && !text) || count > 0x10000u) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string_view s(text ? text : u"", count);
  x = clamped(x);
  y = clamped(y);
  const std::optional<RECT> box = rect ? std::optional<RECT>(clamped(*rect)) : std::nullopt;
  rect = box ? &*box : nullptr;
  cairo_t* cr = dc->cairo();
  // No return may be added between this save and the restore at the end, or clip and source would
  // leak into later drawing.
  cairo_save(cr);
  // ETO_OPAQUE fills the rectangle whatever `bk_mode` says, and even when there is no text.
  if (rect && (options & ETO_OPAQUE))
    fill_logical(cr, dc->bk_color, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  if (rect && (options & ETO_CLIPPED)) {
    cairo_rectangle(cr, rect->left, rect->top, std::max<LONG>(0, rect->right - rect->left),
                    std::max<LONG>(0, rect->bottom - rect->top));
    cairo_clip(cr);
  }
  if (!s.empty()) {
    Gdi& g = room();
    Fonts& fonts = g.fonts();
    const FontFace& face = dc->font.object->face();
    TextLayout::Options o;
    o.single_line = true;
    const bool update_cp = (dc->text_align & TA_UPDATECP) != 0;
    // With TA_UPDATECP the text starts at the current position and the caller's x and y are
    // ignored.
    if (update_cp) {
      x = dc->position.x;
      y = dc->position.y;
    }
    std::vector<int> advances;
    int width = 0;
    if (dx) {
      // `dx` must hold one advance for each UTF-16 unit; their sum replaces the measured width for
      // alignment and background.
      advances.assign(dx, dx + s.size());
      width = std::accumulate(advances.begin(), advances.end(), 0);
    } else {
      width = TextLayout(fonts, face, s, o).width();
    }
    const FontMetrics& m = face.metrics();
    // Masked so that the other alignment bits, TA_UPDATECP among them, do not upset the
    // comparisons below.
    const UINT horizontal = dc->text_align & 6;
    const UINT vertical = dc->text_align & 24;
    int left = x;
    if (horizontal == TA_CENTER) {
      left = x - width / 2;
    } else if (horizontal == TA_RIGHT) {
      left = x - width;
    }
    int top = y;
    if (vertical == TA_BASELINE) {
      // Here y names the baseline: with y 100 and an ascent of 12, the top is 88.
      top = y - m.ascent;
    } else if (vertical == TA_BOTTOM) {
      top = y - m.height;
    }
    if (dc->bk_mode == OPAQUE) fill_logical(cr, dc->bk_color, left, top, width, m.height);
    set_source(cr, dc->text_color);
    if (dx) {
      int pen = left;
      // Every unit is laid out alone and the pen moves by the caller's advance, not by the glyph's
      // own width, so it ends at `left + width`.
      for (std::size_t i = 0; i < s.size(); ++i) {
        const TextLayout one(fonts, face, s.substr(i, 1), o);
        one.draw_line(cr, 0, pen, top);
        pen += advances[i];
      }
    } else {
      const TextLayout all(fonts, face, s, o);
      all.draw_line(cr, 0, left, top);
    }
    report_text(*dc, s, RECT{left, top, left + width, top + m.height}, (options & ETO_CLIPPED) ? rect : nullptr);
    if (update_cp) {
      // The position moves past the text in its direction of alignment; centred text leaves it in
      // place.
      if (horizontal == TA_LEFT) dc->position.x += width;
      if (horizontal == TA_RIGHT) dc->position.x -= width;
    }
  }
  cairo_restore(cr);
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  // Unlike DrawTextW, -1 does not mean zero-terminated here. It must be stopped before the cast,
  // which would turn it into a huge unsigned count.
  if (count < 0) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
  // The maximum extent of 0 has no effect, since `fit` is null.
  return GetTextExtentExPointW(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int max_extent, int* fit, int* dx, SIZE* size) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (!size || count < 0 || (count > 0 && !text)) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string_view s(text ? text : u"", static_cast<std::size_t>(count));
  TextLayout::Options o;
  o.single_line = true;
  const TextLayout layout(room().fonts(), dc->font.object->face(), s, o);
  // Empty text has no width but still reports the height of a line.
  size->cx = s.empty() ? 0 : layout.width();
  size->cy = layout.metrics().height;
  if (fit || dx) {
    const std::vector<int> edges = layout.trailing_edges(s);
    if (dx) std::copy(edges.begin(), edges.end(), dx);
    // Counts the units whose right edge lies within the limit: edges of 7, 14 and 21 with a
    // maximum of 15 give 2. `dx` is not cut to that number.
    if (fit) *fit = static_cast<int>(std::count_if(edges.begin(), edges.end(), [&](int e) { return e <= max_extent; }));
  }
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (!tm) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Sizes and style come from the face selected in the DC; the character range, pitch and charset
  // below are the same for every font.
  const FontFace& face = dc->font.object->face();
  const FontMetrics& m = face.metrics();
  *tm = TEXTMETRICW{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internal_leading;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = m.average_width;
  tm->tmMaxCharWidth = room().fonts().max_width(face);
  tm->tmWeight = face.weight();
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = face.italic() ? 1 : 0;
  tm->tmUnderlined = face.underline() ? 1 : 0;
  tm->tmStruckOut = face.strike_out() ? 1 : 0;
  // Low bit set means variable pitch, as GDI reports it.
  tm->tmPitchAndFamily = FF_SWISS | 0x01;
  tm->tmCharSet = ANSI_CHARSET;
  return TRUE;
}
