// Bitmaps and block transfers.
#include <algorithm>
#include <cstring>

#include "gdi/api_support.h"

using namespace kp::gdi;
using namespace kp::gdi::api;

namespace {

// Pixels are held as 0xAARRGGBB; combining a colour with this value makes it fully opaque.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// Sets a different error for a size that makes no sense and for one that Surface won't allow.
bool check_size(int width, int height) {
  if (width <= 0 || height <= 0) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!Surface::size_allowed(width, height)) {
    kp::kernel::set_last_error(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

// Reads one pixel of a device-dependent bitmap row: rows are padded to 16 bits.
std::uint32_t read_bits(const std::uint8_t* row, int x, UINT bpp) {
  switch (bpp) {
    // The leftmost pixel is the highest bit of a byte. For x = 10 that is byte 1 and mask 0x80 >>
    // 2 = 0x20. A set bit reads as white, a clear one as black.
    case 1: return (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : kOpaqueBlack;
    case 16: {
      // 5-6-5, little-endian
      const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
      const unsigned r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
      // Each channel is widened to 8 bits by repeating its top bits below, so full strength stays
      // full: red 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
      return kOpaqueBlack | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
    }
    // The bytes are stored blue, green, red.
    case 24: return kOpaqueBlack | (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
    // Stands for 32 bits, the one remaining depth CreateBitmap lets through. The fourth byte is
    // dropped and the pixel made opaque.
    default: return kOpaqueBlack | (row[4 * x + 2] << 16) | (row[4 * x + 1] << 8) | row[4 * x];
  }
}

// Common path of the block transfers. The source DC is looked up only if the raster operation
// reads a source, so src may be null otherwise.
BOOL transfer(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  auto d = dc_of(dest);
  if (!d) return FALSE;
  // Coordinates are checked before the origins are added to them below.
  for (int v : {x, y, width, height, sx, sy, sw, sh}) {
    if (v != clamped(v)) {
      kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  std::shared_ptr<DeviceContext> s;
  raster::Source source;
  const bool needs_source = raster::uses_source(rop);
  if (needs_source) {
    s = dc_of(src);
    if (!s) return FALSE;
    const POINT so = s->origin();
    source.surface = &s->target();
    source.x = sx + so.x;
    source.y = sy + so.y;
    source.width = sw;
    source.height = sh;
    const bool src_mono = s->memory() && s->bitmap.object && s->bitmap.object->monochrome();
    const bool dst_mono = d->memory() && d->bitmap.object && d->bitmap.object->monochrome();
    // A monochrome bitmap has no colours of its own, so on a colour target its two values are
    // mapped to the destination's text and background colours. Between two monochrome bitmaps
    // nothing is mapped.
    if (src_mono && !dst_mono) {
      source.map_monochrome = true;
      source.foreground = pixel_of(d->text_color);
      source.background = pixel_of(d->bk_color);
    }
  }
  const std::uint32_t pattern = pixel_of(d->brush.object->color());
  const POINT o = d->origin();
  raster::blit(d->target(), d->clip_rects(), x + o.x, y + o.y, width, height, needs_source ? &source : nullptr,
               pattern, rop);
  return TRUE;
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  // The DC is only checked for validity; its own depth isn't consulted, and the bitmap is recorded
  // as 16 bits deep.
  if (!dc_of(hdc) || !check_size(width, height)) return nullptr;
  auto surface = std::make_shared<Surface>(width, height);
  surface->fill(kOpaqueBlack);
  return static_cast<HBITMAP>(room().add(std::make_shared<Bitmap>(std::move(surface), 16)));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  if (planes != 1 || (bpp != 1 && bpp != 16 && bpp != 24 && bpp != 32)) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!check_size(width, height)) return nullptr;
  auto surface = std::make_shared<Surface>(width, height);
  surface->fill(kOpaqueBlack);
  if (bits) {
    // Rows are padded to 16 bits: 3 pixels of 24 bits take 9 bytes and occupy 10, and 17 pixels of
    // 1 bit occupy 4.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 15) / 16) * 2;
    const auto* data = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
      std::uint32_t* row = surface->row(y);
      for (int x = 0; x < width; ++x) row[x] = read_bits(data + static_cast<std::size_t>(y) * stride, x, bpp);
    }
    // The rows were written directly, so the surface has to be told that its contents changed.
    surface->mark_dirty();
  }
  return static_cast<HBITMAP>(room().add(std::make_shared<Bitmap>(std::move(surface), static_cast<int>(bpp))));
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop) {
  // Source and destination sizes are the same, so nothing is stretched.
  return transfer(dest, x, y, width, height, src, src_x, src_y, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                int src_height, DWORD rop) {
  return transfer(dest, x, y, width, height, src, src_x, src_y, src_width, src_height, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  // There is no source DC here, so an operation that reads one is refused before transfer would
  // look up a null handle.
  if (raster::uses_source(rop)) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return transfer(hdc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}
