// A bitmap: pixels in a surface, the colour depth it was made with, and the
// one memory DC it may be selected into.
#pragma once

#include <memory>

#include "ce/gdi.h"
#include "gdi/gdi_object.h"
#include "gdi/surface.h"

namespace kp::gdi {

class DeviceContext;

class Bitmap : public GdiObject {
 public:
  Bitmap(std::shared_ptr<Surface> surface, int bits_per_pixel)
      : surface_(std::move(surface)), bits_per_pixel_(bits_per_pixel) {}

  ObjectKind kind() const override { return ObjectKind::Bitmap; }
  const std::shared_ptr<Surface>& surface() const { return surface_; }
  int width() const { return surface_->width(); }
  int height() const { return surface_->height(); }
  int bits_per_pixel() const { return bits_per_pixel_; }
  // Monochrome bitmaps hold only black and white; a block transfer into a
  // colour DC turns them into the text and background colours.
  bool monochrome() const { return bits_per_pixel_ == 1; }
  BITMAP info() const;

  DeviceContext* selected_into = nullptr;

 private:
  std::shared_ptr<Surface> surface_;
  int bits_per_pixel_;
};

inline BITMAP Bitmap::info() const {
  BITMAP b{};
  b.bmType = 0;
  b.bmWidth = width();
  b.bmHeight = height();
  // Rows are padded to 16 bits.
  b.bmWidthBytes = ((width() * bits_per_pixel_ + 15) / 16) * 2;
  b.bmPlanes = 1;
  b.bmBitsPixel = static_cast<WORD>(bits_per_pixel_);
  b.bmBits = nullptr;
  return b;
}

}  // namespace kp::gdi
