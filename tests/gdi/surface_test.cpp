/*
 * Exercises a pixel surface through its public calls: creation, resizing, size limits and reading
 * back. Tests write premultiplied words straight into rows, call mark_dirty(), then read through
 * pixel(), which gives unpremultiplied ARGB, or zero outside the bounds.
 */
#include <gtest/gtest.h>

#include "gdi/surface.h"

using kp::gdi::Surface;

TEST(SurfaceTest, StartsOpaqueWhiteAndAnswersZeroOutside) {
  Surface s(4, 3);
  EXPECT_EQ(s.width(), 4);
  EXPECT_EQ(s.height(), 3);
  EXPECT_EQ(s.pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(s.pixel(3, 2), 0xFFFFFFFFu);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}}) EXPECT_EQ(s.pixel(x, y), 0u) << x << "," << y;
}

TEST(SurfaceTest, ResizeKeepsWhatFitsAndWhitensTheRest) {
  Surface s(4, 4);
  s.row(1)[1] = 0xFF112233u;
  s.row(3)[3] = 0xFF445566u;
  s.mark_dirty();
  const auto before = s.revision();
  s.resize(6, 2);
  EXPECT_NE(s.revision(), before);
  EXPECT_EQ(s.width(), 6);
  EXPECT_EQ(s.height(), 2);
  EXPECT_EQ(s.pixel(1, 1), 0xFF112233u);
  EXPECT_EQ(s.pixel(5, 0), 0xFFFFFFFFu);
  // Row 3 was dropped when the height went to 2, so growing back must show white at (3, 3), not
  // 0xFF445566.
  s.resize(4, 4);
  EXPECT_EQ(s.pixel(1, 1), 0xFF112233u);
  EXPECT_EQ(s.pixel(3, 3), 0xFFFFFFFFu) << "cut-off content does not come back";
}

TEST(SurfaceTest, NegativeAndHugeSizesAreClampedNotFatal) {
  Surface s(-5, 3);
  EXPECT_EQ(s.width(), 0);
  EXPECT_EQ(s.pixel(0, 0), 0u);
  EXPECT_FALSE(Surface::size_allowed(Surface::kMaxSide + 1, 1));
  EXPECT_FALSE(Surface::size_allowed(8000, 8000));
  EXPECT_TRUE(Surface::size_allowed(240, 320));
}

TEST(SurfaceTest, TranslucentPixelsReadBackUnpremultiplied) {
  Surface s(1, 1);
  s.row(0)[0] = kp::gdi::premultiply(0x80FF0000u);
  s.mark_dirty();
  const std::uint32_t p = s.pixel(0, 0);
  EXPECT_EQ(p >> 24, 0x80u);
  // Red 255 at alpha 0x80 is stored as about 128; dividing back rounds, hence the tolerance of 2.
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 255, 2);
  EXPECT_EQ(p & 0xFFFF, 0u);
}
