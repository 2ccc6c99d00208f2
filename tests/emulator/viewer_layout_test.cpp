/*
 * Checks the geometry of the viewer window without opening one. A ViewerLayout is built for a
 * device screen size, and fit then chooses scale and position for a window size; the rectangles,
 * hits and clamped points asked for afterwards are in window pixels of that fit. The tests use
 * both portrait and landscape screens.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "viewer/viewer_layout.h"

namespace kp::emulator {
namespace {

TEST(ViewerLayout, FitsAtTheLargestScaleCentred) {
  ViewerLayout l(240, 320);
  const int w = l.width(), h = l.height();
  struct Case {
    int window_w, window_h;
    double scale;
  };
  // The tighter side decides the scale: a window of 5w by 2h gives 2, and one of 3w - 3 by 3h + 50
  // gives just under 3. The 1.5 case is exact only while w is even, since w * 3 / 2 is an integer
  // division. A quarter-size window ends at kMinScale rather than shrinking further.
  const Case cases[] = {{w * 2, h * 2, 2},         {w * 3 - 3, h * 3 + 50, (w * 3 - 3) / double(w)},
                        {w * 3, h * 3, 3},         {w * 5, h * 2, 2},
                        {w, h, 1},                 {w * 3 / 2, h * 2, 1.5},
                        {w / 4, h / 4, ViewerLayout::kMinScale}};
  for (const auto& c : cases) {
    l.fit(c.window_w, c.window_h);
    EXPECT_DOUBLE_EQ(l.scale(), c.scale) << c.window_w << "x" << c.window_h;
    const Rect s = l.screen();
    EXPECT_NEAR(s.w, 240 * c.scale, 1);
    EXPECT_NEAR(s.h, 320 * c.scale, 1);
    // At the minimum scale the drawing can be wider than the window, and then there are no margins
    // to compare.
    if (c.window_w >= w * c.scale) {
      // Centred: the margins left and right of the whole drawing are equal (to a pixel).
      const int left = l.body().x;
      const int right = c.window_w - (left + static_cast<int>(std::lround(w * c.scale)));
      EXPECT_LE(std::abs(left - right), 1) << c.window_w;
    }
  }
}

TEST(ViewerLayout, HitsMapToDeviceCoordinatesAndButtons) {
  ViewerLayout l(240, 320);
  l.fit(l.width() * 2, l.height() * 2);
  const Rect s = l.screen();
  auto h = l.hit(s.x, s.y);
  EXPECT_EQ(h.control, Control::Screen);
  EXPECT_EQ(h.x, 0);
  EXPECT_EQ(h.y, 0);
  h = l.hit(s.x + s.w - 1, s.y + s.h - 1);
  EXPECT_EQ(h.control, Control::Screen);
  EXPECT_EQ(h.x, 239);
  EXPECT_EQ(h.y, 319);
  // At scale 2 each device pixel covers two window pixels, so offset 201 still maps to column 100.
  h = l.hit(s.x + 2 * 100 + 1, s.y + 2 * 50);
  EXPECT_EQ(h.x, 100);
  EXPECT_EQ(h.y, 50);
  EXPECT_EQ(l.hit(s.x - 1, s.y).control, Control::None);

  for (Control c : ViewerLayout::buttons()) {
    const Rect r = l.rect_of(c);
    EXPECT_EQ(l.hit(r.x + r.w / 2, r.y + r.h / 2).control, c) << static_cast<int>(c);
  }

  const Rect pad = l.rect_of(Control::Action);
  const int cx = pad.x + pad.w / 2, cy = pad.y + pad.h / 2, r = pad.w / 2;
  // Offsets are from the pad's centre, with y growing downwards. The last one lies inside the
  // bounding rectangle but about 1.4 radii from the centre, so the corners of the pad must not
  // respond.
  const std::pair<std::pair<int, int>, Control> pad_cases[] = {
      {{0, 0}, Control::Action},          {{0, -r * 3 / 4}, Control::Up},   {{0, r * 3 / 4}, Control::Down},
      {{-r * 3 / 4, 0}, Control::Left},   {{r * 3 / 4, 0}, Control::Right}, {{r - 1, r - 1}, Control::None}};
  for (const auto& [d, want] : pad_cases)
    EXPECT_EQ(l.hit(cx + d.first, cy + d.second).control, want) << d.first << "," << d.second;
}

TEST(ViewerLayout, DragsOutsideTheScreenStayOnItsEdge) {
  ViewerLayout l(320, 240);
  l.fit(l.width() * 3, l.height() * 3);
  const Rect s = l.screen();
  // Each axis is clamped on its own: 50 pixels left of the screen gives column 0, and 50 below
  // gives the last row, 239.
  auto p = l.clamp_to_screen(s.x - 50, s.y + s.h + 50);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 239);
  p = l.clamp_to_screen(s.x + s.w + 10, s.y - 1);
  EXPECT_EQ(p.x, 319);
  EXPECT_EQ(p.y, 0);
}

TEST(ViewerLayout, NothingOverlaps) {
  for (auto [w, h] : {std::pair{240, 320}, std::pair{320, 240}}) {
    ViewerLayout l(w, h);
    // A scale near 1.7 makes edges fall between pixels, where rounding could push neighbours into
    // each other.
    l.fit(l.width() * 17 / 10, l.height() * 17 / 10);
    std::vector<Rect> all = {l.screen(), l.rect_of(Control::Action)};
    for (Control c : ViewerLayout::buttons()) all.push_back(l.rect_of(c));
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Rect& a = all[i];
      EXPECT_LE(a.x + a.w, std::lround(l.width() * l.scale()));
      EXPECT_LE(a.y + a.h, std::lround(l.height() * l.scale()));
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        const Rect& b = all[j];
        // Rectangles are half-open, so shared edges count as apart: one at x 0 with width 10 and
        // one at x 10 do not overlap.
        const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
        EXPECT_TRUE(apart) << w << "x" << h << ": " << i << " and " << j;
      }
    }
  }
}

// A window opens at the asked scale only where the display holds all of it:
// on a 1024 x 768 display the whole device shows in either orientation, the
// six application buttons included.
TEST(ViewerLayout, OpensSmallEnoughForTheDisplay) {
  for (auto [w, h] : {std::pair{240, 320}, std::pair{320, 240}}) {
    ViewerLayout l(w, h);
    // The asked scale is also the upper limit: a display with room for more still gives 2.
    EXPECT_EQ(l.opening_scale(4000, 3000, 2), 2) << w << "x" << h;
    const double scale = l.opening_scale(1024, 768, 2);
    EXPECT_GT(scale, 1.5) << "the display is used, not a quarter of it";
    const int window_w = static_cast<int>(std::lround(l.width() * scale));
    const int window_h = static_cast<int>(std::lround(l.height() * scale));
    l.fit(window_w, window_h);
    EXPECT_LE(window_w, 1024) << w << "x" << h;
    EXPECT_LE(window_h, 768) << w << "x" << h;
    for (Control c : {Control::App1, Control::App2, Control::App3, Control::App4, Control::App5, Control::App6}) {
      const Rect r = l.rect_of(c);
      EXPECT_GT(r.w, 0);
      EXPECT_EQ(l.hit(r.x + r.w / 2, r.y + r.h / 2).control, c) << static_cast<int>(c);
    }
  }
}

}  // namespace
}  // namespace kp::emulator
