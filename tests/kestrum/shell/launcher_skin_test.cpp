// The launcher's skin on the simulated device: the button colour from
// \kvo\kestrum.ini and the background picture \kvo\skin.png.
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>

#include "resources/resource_ids.h"
#include "shell/launcher_fixture.h"

namespace {

class LauncherSkinTest : public ktest::LauncherFixture {
 protected:
  const std::u16string colourFile = root + u"\\kvo\\kestrum.ini";
  const std::u16string skinFile = root + u"\\kvo\\skin.png";

  std::uint32_t pixel(int x, int y) {
    std::uint32_t p = 0;
    outside([&] { p = device().user().pixel(x, y); });
    return p & 0xFFFFFF;
  }
  // The face of slot 1's button, beside its icon.
  std::uint32_t button_face() {
    const auto button = info(control(launcher(), IDC_SLOT_BUTTONS[0]));
    EXPECT_TRUE(button && button->visible);
    return button ? pixel(button->rect.left + 4, button->rect.bottom - 4) : 0;
  }
  // A PNG of one colour, made the way a deployment's artist would.
  std::string png(int width, int height, double r, double g, double b) {
    const auto file = dir_.path() / "skin.png";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(cairo_surface_write_to_png(surface, file.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(LauncherSkinTest, TheLastColourLineColoursTheButtons) {
  struct Case {
    const char* file;
    std::uint32_t face;
  };
  const Case cases[] = {
      {"[buttons]\r\nRGB(255,0,0)\r\nRGB(0,0,255)\r\n", 0x0000FFu},  // the last line wins: blue
      {"face = RGB(300,10,10)", 0x2C0A0Au},                            // 300 modulo 256 is 44
      {"RGB(0,0,255)\r\nRGB(9,9)\r\n", 0x0000FFu},                     // a line without its third value is ignored
      {"no colour here\r\n", 0x8FA090u},                               // the built-in green-grey
  };
  configure_slots({{1, u"\\Windows\\calc.exe"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    put(colourFile, c.file);
    auto shell = start_shell();
    EXPECT_EQ(button_face(), c.face);
    close_shell(shell);
  }
}

// The picture is read anew at every paint, drawn from the window's corner at
// its own size; what lies beyond it is not painted by the skin.
TEST_F(LauncherSkinTest, ASkinImageIsDrawnAtItsOwnSizeAndTheRestIsLeftToTheWindow) {
  auto plain = start_shell();
  const RECT at = info(launcher())->rect;
  const POINT inside{at.left + 10, at.top + 10}, beyond{at.left + 150, at.top + 10};
  const std::uint32_t builtInInside = pixel(inside.x, inside.y);
  const std::uint32_t builtInBeyond = pixel(beyond.x, beyond.y);
  close_shell(plain);

  put(skinFile, png(60, 40, 1.0, 0.0, 1.0));
  start_shell();
  const HWND shell = launcher();
  EXPECT_EQ(pixel(inside.x, inside.y), 0xFF00FFu);
  EXPECT_NE(pixel(inside.x, inside.y), builtInInside);
  EXPECT_NE(pixel(beyond.x, beyond.y), builtInBeyond) << "the built-in picture is not drawn beside a skin";
  auto repaint = [&] {
    run_on_device([&] { InvalidateRect(shell, nullptr, TRUE); });
    idle();
  };
  put(skinFile, png(60, 40, 0.0, 1.0, 0.0));
  repaint();
  EXPECT_EQ(pixel(inside.x, inside.y), 0x00FF00u) << "read anew for the paint";
  // A file the image loader cannot read leaves the paint without a picture.
  put(skinFile, "not a picture");
  repaint();
  EXPECT_NE(pixel(inside.x, inside.y), 0x00FF00u);
  EXPECT_NE(pixel(inside.x, inside.y), builtInInside);
  EXPECT_NE(launcher(), nullptr);
}

}  // namespace
