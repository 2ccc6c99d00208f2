/*
 * Checks where an icon and its caption go inside a button, for placements 0 to 2, with and without
 * a caption, pressed or not. Each test fills a table of cases for one button rectangle and hands
 * it to a shared helper, which compares the icon's corner and all four caption edges.
 */
#include <gtest/gtest.h>

#include <limits>

#include "common/button_icon_place.h"

namespace {

// One row: the inputs first, then the expected icon corner and caption rectangle. The rows are
// filled by position, so the order of the fields matters.
struct PlaceCase {
  const char* name;
  int placement, iconWidth, iconHeight;
  bool caption, pressed;
  POINT icon;
  RECT captionRect;
};

// Uses EXPECT throughout, so one wrong edge does not hide the others; the trace names the row.
template <std::size_t N>
void ExpectPlaces(const RECT& item, const PlaceCase (&cases)[N]) {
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

TEST(PlaceButtonIcon, IconAndCaptionShareTheButtonByPlacement) {
  // Centring gives (60 - 32) / 2 = 14 and (40 - 32) / 2 = 4. Beside a caption the icon keeps 3
  // pixels from the edge: on the right, 60 - 32 - 3 = 25.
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
  ExpectPlaces(item, cases);
}

// The device's 32-bit sums wrap: an icon one pixel larger than its button
// sits half the number range away, and pressing it moves it across the end.
TEST(PlaceButtonIcon, AnIconLargerThanTheButtonWrapsFarOutside) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // Centring 33 in 32 halves -1 as an unsigned number, which gives the largest int; the pressed
  // pixel then wraps it to the smallest.
  const RECT item{0, 0, 32, 32};
  const PlaceCase cases[] = {
      {"left, alone", 0, 33, 33, false, false, {kMax, kMax}, {0, 0, 32, 32}},
      {"left, alone, pressed", 0, 33, 33, false, true, {kMin, kMin}, {0, 0, 32, 32}},
      {"above, alone, pressed", 1, 33, 33, false, true, {kMin, kMin}, {0, 0, 32, 32}},
      {"right, alone, pressed", 2, 33, 33, false, true, {kMin, 1}, {0, 0, 32, 32}},
      {"left of the caption, pressed", 0, 33, 33, true, true, {4, kMin}, {36, 0, 32, 32}},
  };
  ExpectPlaces(item, cases);
}

}  // namespace
