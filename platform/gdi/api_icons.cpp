// Icons: creation from bitmaps, drawing at any size, destruction.
#include <algorithm>

#include "gdi/api_support.h"

using namespace kp::gdi;
using namespace kp::gdi::api;

namespace {

// The size DrawIcon and DI_DEFAULTSIZE use.
constexpr int kSystemIconSize = 32;
// Upper bound for each side that a caller of DrawIconEx may ask for.
constexpr int kMaxIconSide = 4096;

// An icon without images counts as an invalid handle, so callers may use the first image without
// checking.
std::shared_ptr<Icon> icon_of(HICON handle) {
  auto icon = room().icon(handle);
  if (!icon || icon->images().empty()) kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
  return icon && !icon->images().empty() ? icon : nullptr;
}

}  // namespace

HICON CreateIconIndirect(ICONINFO* info) {
  if (!info) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Gdi& g = room();
  auto color = g.bitmap(info->hbmColor);
  auto mask = info->hbmMask ? g.bitmap(info->hbmMask) : nullptr;
  // The colour bitmap is required. The mask may be left out, but a mask handle that doesn't
  // resolve is an error.
  if (!color || (info->hbmMask && !mask)) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const Surface& c = *color->surface();
  // Drawing still pending on the surface must be finished before its rows are read directly.
  c.flush();
  bool has_alpha = false;
  for (int y = 0; y < c.height() && !has_alpha; ++y)
    for (int x = 0; x < c.width(); ++x)
      if ((c.row(y)[x] >> 24) != 0xFF) {
        // One pixel that isn't fully opaque is enough: the break leaves the row and the outer
        // condition ends the scan.
        has_alpha = true;
        break;
      }
  // Without alpha of its own, the mask decides: white is transparent.
  auto image = std::make_shared<Surface>(c.width(), c.height());
  const Surface* m = mask ? mask->surface().get() : nullptr;
  if (m) m->flush();
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      std::uint32_t p = c.row(y)[x];
      // Any mask colour other than black makes the pixel transparent. Pixels beyond the edge of a
      // smaller mask keep their colour.
      if (!has_alpha && m && x < m->width() && y < m->height() && (m->row(y)[x] & 0x00FFFFFFu) != 0) p = 0;
      image->row(y)[x] = p;
    }
  }
  image->mark_dirty();
  auto icon = std::make_shared<Icon>();
  icon->add_image(std::move(image));
  return static_cast<HICON>(g.add(std::move(icon)));
}

BOOL DestroyIcon(HICON handle) {
  Gdi& g = room();
  // Checked as an icon first, so that the handle of another kind of object isn't removed.
  if (!g.icon(handle)) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  g.objects().remove(handle);
  return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int width, int height, UINT step, HBRUSH flicker_free,
                UINT flags) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  auto icon = icon_of(handle);
  if (!icon) return FALSE;
  // Negative sizes are refused, while 0 is let through because it asks for a default size.
  if (width < 0 || height < 0 || width > kMaxIconSide || height > kMaxIconSide || x != clamped(x) || y != clamped(y)) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool default_size = (flags & DI_DEFAULTSIZE) != 0;
  // Each side is settled by itself: 0 becomes 32 with DI_DEFAULTSIZE and the icon's own size
  // without it.
  if (width == 0) width = default_size ? kSystemIconSize : icon->width();
  if (height == 0) height = default_size ? kSystemIconSize : icon->height();
  const Surface* image = icon->nearest(width, height);
  // Having nothing to draw is reported as success.
  if (!image || image->width() == 0 || image->height() == 0) return TRUE;

  cairo_t* cr = dc->cairo();
  // The clip, translation and scale below would otherwise stay in the DC's context and affect
  // later drawing.
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  // cairo_paint fills the whole clip, so this keeps the background brush inside the icon's
  // rectangle.
  cairo_clip(cr);
  if (flicker_free) {
    COLORREF c = 0;
    bool hollow = false;
    if (brush_color(flicker_free, &c, &hollow) && !hollow) {
      cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
      cairo_paint(cr);
    }
  }
  // Moved before scaling, so x and y stay in DC units. Drawing a 32 pixel image at 16 then scales
  // by 0.5 from that corner.
  cairo_translate(cr, x, y);
  cairo_scale(cr, static_cast<double>(width) / image->width(), static_cast<double>(height) / image->height());
  image->flush();
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image->cairo());
  const bool scaled = width != image->width() || height != image->height();
  // At the original size the nearest filter copies pixels unchanged; smoothing is used only when
  // the size differs.
  cairo_pattern_set_filter(pattern, scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  const UINT what = flags & DI_NORMAL;
  if (what == DI_NORMAL) {
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
  } else if (what == DI_IMAGE) {
    // The image alone, without its transparency: transparent parts show black.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, image->width(), image->height());
    cairo_fill(cr);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
  } else if (what == DI_MASK) {
    // The mask alone: black where the icon is opaque.
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Paints black in proportion to the image's alpha, so transparent parts leave the background
    // as it was.
    cairo_mask(cr, pattern);
  }
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  // Zero sizes together with DI_DEFAULTSIZE give 32 by 32.
  return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

// Describes the icon's first image through two new bitmaps, which the caller has to delete.
BOOL GetIconInfo(HICON handle, ICONINFO* info) {
  auto icon = icon_of(handle);
  if (!icon) return FALSE;
  if (!info) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Surface& image = *icon->images().front();
  image.flush();
  auto color = std::make_shared<Surface>(image.width(), image.height());
  auto mask = std::make_shared<Surface>(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const std::uint32_t p = image.row(y)[x];
      color->row(y)[x] = p;
      // White marks only fully transparent pixels; one with alpha 0x80 counts as opaque here. The
      // colour bitmap keeps the exact alpha, and CreateIconIndirect prefers that over the mask.
      mask->row(y)[x] = (p >> 24) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  color->mark_dirty();
  mask->mark_dirty();
  Gdi& g = room();
  info->fIcon = TRUE;
  // The hotspot is reported as the centre of the image: 16, 16 for one of 32 by 32.
  info->xHotspot = static_cast<DWORD>(image.width() / 2);
  info->yHotspot = static_cast<DWORD>(image.height() / 2);
  info->hbmColor = static_cast<HBITMAP>(g.add(std::make_shared<Bitmap>(std::move(color), 32)));
  info->hbmMask = static_cast<HBITMAP>(g.add(std::make_shared<Bitmap>(std::move(mask), 1)));
  return TRUE;
}
