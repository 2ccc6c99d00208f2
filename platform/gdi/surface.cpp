/*
 * Owns a cairo image surface and gives direct access to its pixels, beside the conversions between
 * colour formats. Construction and resizing both clamp the sides, allocate and fill with white;
 * resizing then copies the old content back. Code that touches rows directly flushes first and
 * marks the surface dirty after writing, as fill does.
 */
#include "gdi/surface.h"

#include <algorithm>
#include <cstring>

namespace kp::gdi {

namespace {
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

int clamp_side(int v) { return std::clamp(v, 0, Surface::kMaxSide); }
}  // namespace

bool Surface::size_allowed(int width, int height) {
  // The 64-bit product cannot overflow. 8192 by 2048 is exactly the limit and passes.
  return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<std::int64_t>(width) * height <= kMaxPixels;
}

Surface::Surface(int width, int height) {
  allocate(clamp_side(width), clamp_side(height));
  fill(kOpaqueWhite);
}

Surface::~Surface() { cairo_surface_destroy(surface_); }

// Overwrites surface_ without freeing it, so a caller that already has one must keep the old
// pointer and destroy it.
void Surface::allocate(int width, int height) {
  width_ = width;
  height_ = height;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  data_ = cairo_image_surface_get_data(surface_);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS || !data_) {
    // Out of memory: an empty surface rather than a dangling buffer.
    data_ = nullptr;
    width_ = height_ = 0;
  }
  stride_ = cairo_image_surface_get_stride(surface_);
  ++revision_;
}

std::uint32_t Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  flush();
  return unpremultiply(row(y)[x]);
}

void Surface::fill(std::uint32_t premultiplied) {
  if (!data_) return;
  flush();
  for (int y = 0; y < height_; ++y) std::fill_n(row(y), width_, premultiplied);
  mark_dirty();
}

void Surface::resize(int width, int height) {
  width = clamp_side(width);
  height = clamp_side(height);
  if (width == width_ && height == height_) return;
  // Brings cairo's pending drawing into the old buffer, which has to stay alive until its rows are
  // copied.
  flush();
  cairo_surface_t* old = surface_;
  const unsigned char* old_data = data_;
  const int old_stride = stride_;
  const int old_w = width_;
  const int old_h = height_;
  allocate(width, height);
  fill(kOpaqueWhite);
  const int keep_w = std::min(old_w, width);
  const int keep_h = std::min(old_h, height);
  // Copied row by row, as the two buffers can differ in stride.
  for (int y = 0; y < keep_h && old_data; ++y)
    std::memcpy(row(y), old_data + static_cast<std::ptrdiff_t>(y) * old_stride,
                static_cast<std::size_t>(keep_w) * 4);
  mark_dirty();
  cairo_surface_destroy(old);
}

std::uint32_t opaque_from_colorref(std::uint32_t c) {
  const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  // COLORREF has red in its lowest byte: 0x000000FF becomes 0xFFFF0000.
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

std::uint32_t colorref_from_pixel(std::uint32_t argb) {
  const std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return r | (g << 8) | (b << 16);
}

std::uint32_t premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 0xFF) return argb;
  if (a == 0) return 0;
  // Adding 127 rounds to nearest: channel 200 at alpha 128 gives 25727 / 255 = 100.
  auto ch = [a](std::uint32_t v) { return (v * a + 127) / 255; };
  return (a << 24) | (ch((argb >> 16) & 0xFF) << 16) | (ch((argb >> 8) & 0xFF) << 8) | ch(argb & 0xFF);
}

std::uint32_t unpremultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 0xFF) return p;
  if (a == 0) return 0;
  // Half the alpha is added for rounding, and the cap holds back a channel larger than its alpha.
  // The round trip loses detail at low alpha: 200 at alpha 1 is stored as 1 and comes back as 255.
  auto ch = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
  return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

}  // namespace kp::gdi
