// An ARGB32 pixel buffer over a cairo image surface: the drawing target of
// windows, memory bitmaps and the screen.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace kp::gdi {

class Surface {
 public:
  // Cleared to opaque white. Sizes are clamped to [0, kMaxSide].
  Surface(int width, int height);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_surface_t* cairo() const { return surface_; }
  // 0xAARRGGBB, not premultiplied; 0 outside the surface.
  std::uint32_t pixel(int x, int y) const;
  // Content is kept where it fits; new area is opaque white.
  void resize(int width, int height);

  // Direct access to the premultiplied pixels: flush() before reading what
  // cairo drew, mark_dirty() after writing.
  std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_); }
  const std::uint32_t* row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_);
  }
  void flush() const { cairo_surface_flush(surface_); }
  void mark_dirty() { cairo_surface_mark_dirty(surface_); }
  // Fills the whole surface with one premultiplied pixel value.
  void fill(std::uint32_t premultiplied);
  // Changes whenever the cairo surface behind is replaced (resize).
  std::uint64_t revision() const { return revision_; }

  static constexpr int kMaxSide = 8192;
  static constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;
  // Whether a surface of that size may be made (API callers check first).
  static bool size_allowed(int width, int height);

 private:
  void allocate(int width, int height);

  cairo_surface_t* surface_ = nullptr;
  unsigned char* data_ = nullptr;
  int stride_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::uint64_t revision_ = 0;
};

// Conversions between COLORREF (0x00BBGGRR), 0xAARRGGBB and premultiplied.
std::uint32_t opaque_from_colorref(std::uint32_t colorref);
std::uint32_t colorref_from_pixel(std::uint32_t argb);
std::uint32_t premultiply(std::uint32_t argb);
std::uint32_t unpremultiply(std::uint32_t premultiplied);

}  // namespace kp::gdi
