// A simulated kernel with the drawing room, and a window-like surface with a
// DC over it for the tests to draw into.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ce/gdi.h"
#include "gdi/gdi.h"
#include "support/kernel_fixture.h"

namespace ktest {

class GdiFixture : public KernelFixture {
 public:
  void SetUp() override {
    KernelFixture::SetUp();
    gdi_ = std::make_unique<kp::gdi::Gdi>(kernel());
  }
  void TearDown() override {
    // Processes end (and their exit hooks run) while the room still exists.
    kernel_.reset();
    gdi_.reset();
  }

  kp::gdi::Gdi& gdi() { return *gdi_; }

  // A DC over a fresh white surface of the given size, origin at the corner.
  HDC window_dc(int width = 100, int height = 80) {
    surface_ = std::make_shared<kp::gdi::Surface>(width, height);
    HDC dc = nullptr;
    outside([&] { dc = gdi().create_dc(surface_, POINT{0, 0}, RECT{0, 0, width, height}); });
    return dc;
  }

  // The pixel as COLORREF (0x00BBGGRR), so tests compare with RGB().
  COLORREF at(int x, int y) const { return kp::gdi::colorref_from_pixel(surface_->pixel(x, y)); }
  COLORREF at(const kp::gdi::Surface& s, int x, int y) const { return kp::gdi::colorref_from_pixel(s.pixel(x, y)); }

  // Pixels of the surface in the rect that are clearly darker than white.
  int dark_pixels(const RECT& r) const {
    int n = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x)
        if ((surface_->pixel(x, y) & 0xFF) < 128) ++n;
    return n;
  }

  std::unique_ptr<kp::gdi::Gdi> gdi_;
  std::shared_ptr<kp::gdi::Surface> surface_;
};

}  // namespace ktest
