#include <gtest/gtest.h>

#include "common/button_icon_place.h"

namespace {

struct PlaceCase {
  const char* name;
  int placement, iconWidth, iconHeight;
  bool caption, pressed;
  POINT icon;
  RECT captionRect;
};

TEST(PlaceButtonIcon, IconAndCaptionShareTheButtonByPlacement) {
  const RECT item{0, 0, 60, 40};
  const PlaceCase cases[] = {
      {"left, alone: centred", 0, 32, 32, false, false, {14, 4}, {0, 0, 60, 40}},
      {"left of the caption", 0, 32, 32, true, false, {3, 4}, {35, 0, 60, 40}},
      {"above, alone: centred", 1, 32, 32, false, false, {14, 4}, {0, 0, 60, 40}},
      {"above the caption", 1, 32, 32, true, false, {14, 3}, {0, 32, 60, 40}},
      {"taller than the button, above", 1, 16, 50, true, false, {22, 3}, {0, 50, 60, 40}},
      {"right, alone: top edge kept", 2, 32, 32, false, false, {14, 0}, {0, 0, 60, 40}},
      {"right of the caption", 2, 32, 32, true, false, {25, 4}, {3, 0, 25, 40}},
      {"pressed moves the icon only", 1, 32, 32, true, true, {15, 4}, {0, 32, 60, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ButtonIconPlace p = PlaceButtonIcon(item, c.placement, c.iconWidth, c.iconHeight, c.caption, c.pressed);
    EXPECT_EQ(p.icon.x, c.icon.x);
    EXPECT_EQ(p.icon.y, c.icon.y);
    EXPECT_EQ(p.caption.left, c.captionRect.left);
    EXPECT_EQ(p.caption.top, c.captionRect.top);
    EXPECT_EQ(p.caption.right, c.captionRect.right);
    EXPECT_EQ(p.caption.bottom, c.captionRect.bottom);
  }
}

}  // namespace
