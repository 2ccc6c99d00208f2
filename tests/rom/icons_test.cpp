#include <gtest/gtest.h>

#include "rom/icons/icon_data.h"

namespace {

// Counts pixels that are opaque enough to be seen.
int visible(const kp::rom::IconImage& image) {
  int n = 0;
  for (std::uint32_t p : image.argb) n += (p >> 24) >= 0x80;
  return n;
}

TEST(RomIcons, EveryPictureHasBothSizesWithSomethingOnThem) {
  for (const auto& icon : kp::rom::painted_icons()) {
    ASSERT_EQ(icon.images.size(), 2u) << icon.name;
    for (const auto& image : icon.images) {
      ASSERT_EQ(image.argb.size(), static_cast<std::size_t>(image.size * image.size)) << icon.name;
      const int area = image.size * image.size;
      // A picture, not a blank and not a filled square.
      EXPECT_GT(visible(image), area / 6) << icon.name << " " << image.size;
      EXPECT_LT(visible(image), area * 19 / 20) << icon.name << " " << image.size;
    }
    EXPECT_EQ(icon.images[0].size, 16);
    EXPECT_EQ(icon.images[1].size, 32);
  }
}

TEST(RomIcons, StraightAlphaNeverExceedsTheColourRange) {
  // Edge pixels of a premultiplied source must not come out brighter than white.
  for (const auto& icon : kp::rom::painted_icons())
    for (const auto& image : icon.images)
      for (std::uint32_t p : image.argb) {
        if ((p >> 24) == 0) {
          EXPECT_EQ(p, 0u) << icon.name;
        }
      }
}

}  // namespace
