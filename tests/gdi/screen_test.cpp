/*
 * Composes window surfaces into one screen picture and checks the result pixel by pixel. Each
 * compose call gets the layers from bottom to top, every layer with its rect on the screen, and
 * then the dirty rect outside which nothing may change. Inside the dirty rect, pixels that no
 * layer covers keep what they showed before. A layer holds a plain pointer, so the tests keep each
 * surface alive in a local while they compose.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "gdi/png_codec.h"
#include "gdi/screen.h"
#include "support/folder_store.h"

using kp::gdi::Screen;
using kp::gdi::Surface;

namespace {

std::shared_ptr<Surface> solid(int w, int h, std::uint32_t argb) {
  auto s = std::make_shared<Surface>(w, h);
  s->fill(argb);
  return s;
}

// These are ARGB values with blue in the lowest byte, the reverse of COLORREF, so they compare
// with pixel() and not with RGB().
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u;

}  // namespace

TEST(ScreenTest, LayersComposeBottomToTopOverBlack) {
  Screen screen(240, 320);
  auto back = solid(240, 100, kRed);
  auto middle = solid(50, 50, kGreen);
  auto top = solid(30, 30, kBlue);
  screen.compose({{back.get(), {0, 0, 240, 100}}, {middle.get(), {10, 10, 60, 60}}, {top.get(), {40, 40, 70, 70}}},
                 {0, 0, 240, 320});
  // Right and bottom edges are exclusive: green covers 10 to 59 and blue 40 to 69. (59, 59) is in
  // both and shows the upper layer, blue; (60, 30) is just past green and above blue, so red
  // shows.
  struct Case {
    int x, y;
    std::uint32_t want;
  } cases[] = {
      {0, 0, kRed},      {239, 99, kRed},   {10, 10, kGreen}, {59, 59, kBlue},  {39, 39, kGreen},
      {40, 40, kBlue},   {69, 69, kBlue},   {70, 70, kRed},   {0, 100, kBlack}, {239, 319, kBlack},
      {65, 45, kBlue},   {60, 30, kRed},
  };
  for (const Case& c : cases) EXPECT_EQ(screen.pixel(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(ScreenTest, OnlyTheDirtyRectIsRecomposed) {
  Screen screen(240, 320);
  auto window = solid(240, 320, kRed);
  screen.compose({{window.get(), {0, 0, 240, 320}}}, {0, 0, 240, 320});
  // The window is now green all over while the screen still shows red, so each pixel tells whether
  // it was composed again.
  window->fill(kGreen);
  const auto before = screen.generation();
  screen.compose({{window.get(), {0, 0, 240, 320}}}, {100, 100, 120, 110});
  EXPECT_GT(screen.generation(), before);
  EXPECT_EQ(screen.pixel(100, 100), kGreen);
  EXPECT_EQ(screen.pixel(119, 109), kGreen);
  // 120 and 110 are the first column and row past the dirty rect.
  EXPECT_EQ(screen.pixel(120, 109), kRed);
  EXPECT_EQ(screen.pixel(100, 110), kRed);
  EXPECT_EQ(screen.pixel(0, 0), kRed);
}

TEST(ScreenTest, LayerSmallerThanItsRectAndOffScreenPartsAreSafe) {
  Screen screen(20, 20);
  auto small = solid(5, 5, kBlue);
  // The rect claims more than the surface has, and starts off screen.
  screen.compose({{small.get(), {-2, -2, 18, 18}}, {nullptr, {0, 0, 20, 20}}}, {-10, -10, 50, 50});
  // The 5 x 5 surface starts at -2 and so reaches screen column and row 2; its rect up to 18 adds
  // nothing. The null layer above it is skipped.
  EXPECT_EQ(screen.pixel(0, 0), kBlue);
  EXPECT_EQ(screen.pixel(2, 2), kBlue);
  EXPECT_EQ(screen.pixel(3, 3), kBlack);
}

TEST(ScreenTest, TranslucentPixelsShowOverBlack) {
  Screen screen(2, 1);
  auto s = std::make_shared<Surface>(2, 1);
  // Surfaces hold premultiplied colour: white at alpha 0x80 is stored as 0x80808080, which over
  // black gives an opaque 0x808080.
  s->row(0)[0] = kp::gdi::premultiply(0x80FFFFFFu);
  s->mark_dirty();
  screen.compose({{s.get(), {0, 0, 2, 1}}}, {0, 0, 2, 1});
  EXPECT_EQ(screen.pixel(0, 0), 0xFF808080u);
  // Nothing wrote this pixel: a new Surface starts as opaque white.
  EXPECT_EQ(screen.pixel(1, 0), 0xFFFFFFFFu);
}

TEST(ScreenTest, ResizeTurnsTheScreenAndStartsFromTheDesktop) {
  Screen screen(240, 320);
  EXPECT_EQ(screen.undrawn_pixels(), 240 * 320);
  screen.resize(320, 240, kBlue);
  EXPECT_EQ(screen.image().width(), 320);
  EXPECT_EQ(screen.image().height(), 240);
  EXPECT_EQ(screen.pixel(319, 239), kBlue);
  // The colour given to resize counts as drawn, unlike the black of a new screen, where all 76,800
  // pixels are undrawn.
  EXPECT_EQ(screen.undrawn_pixels(), 0);
  auto wide = solid(320, 200, kGreen);
  screen.compose({{wide.get(), {0, 0, 320, 200}}}, {0, 0, 320, 240});
  EXPECT_EQ(screen.pixel(319, 199), kGreen);
  // Row 200 is inside the dirty rect but under no layer, so the desktop colour stays.
  EXPECT_EQ(screen.pixel(319, 200), kBlue);
}

// What no window covers any more keeps the last picture there, as a frame
// buffer does; only a blanked screen has pixels that nothing drew.
TEST(ScreenTest, UncoveredPixelsKeepTheirLastPicture) {
  Screen screen(20, 20);
  auto bar = solid(20, 5, kRed);
  auto below = solid(20, 15, kGreen);
  screen.compose({{bar.get(), {0, 0, 20, 5}}, {below.get(), {0, 5, 20, 20}}}, {0, 0, 20, 20});
  EXPECT_EQ(screen.undrawn_pixels(), 0);
  screen.compose({{below.get(), {0, 5, 20, 20}}}, {0, 0, 20, 20});  // the bar hidden
  EXPECT_EQ(screen.pixel(10, 2), kRed);
  EXPECT_EQ(screen.undrawn_pixels(), 0);
  // Clears the picture to black and also forgets that anything was drawn; after the next compose
  // just the bar's 100 pixels are left undrawn.
  screen.blank();
  EXPECT_EQ(screen.pixel(10, 10), kBlack);
  screen.compose({{below.get(), {0, 5, 20, 20}}}, {0, 0, 20, 20});
  EXPECT_EQ(screen.undrawn_pixels(), 20 * 5);
  EXPECT_EQ(screen.pixel(10, 2), kBlack);
}

TEST(ScreenTest, ScreenshotReadsBackWithTheSamePixels) {
  ktest::TempDir dir;
  Screen screen(30, 20);
  auto left = solid(15, 20, kRed);
  auto right = solid(15, 20, kBlue);
  screen.compose({{left.get(), {0, 0, 15, 20}}, {right.get(), {15, 0, 30, 20}}}, {0, 0, 30, 20});
  const auto file = dir.path() / "shot.png";
  ASSERT_TRUE(screen.write_png(file));
  auto back = kp::gdi::png::read_file(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 30);
  EXPECT_EQ(back->height(), 20);
  EXPECT_EQ(back->pixel(0, 0), kRed);
  EXPECT_EQ(back->pixel(29, 19), kBlue);
  // Missing folders are not created; the write reports failure.
  EXPECT_FALSE(screen.write_png(dir.path() / "no" / "such" / "folder" / "shot.png"));
}
