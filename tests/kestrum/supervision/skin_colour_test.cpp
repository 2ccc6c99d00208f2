/*
 * Checks how a colour is read, first from single lines and then from a whole file. The parser is
 * called directly, as the table needs no device. The file reader runs on the simulated device
 * through load(), which passes the card's root and the colour to fall back on.
 */
#include <gtest/gtest.h>

#include "common/device_fixture.h"
#include "supervision/skin_colour.h"

namespace {

TEST(ColourOfLine, ReadsThreeDecimalValuesAfterTheOpening) {
  struct Case {
    const char* line;
    std::optional<COLORREF> colour;
  };
  const Case cases[] = {
      {"RGB(143,160,144)\n", RGB(143, 160, 144)},
      {"button = RGB( 255 , +0, 7)", RGB(255, 0, 7)},  // text before, blanks and a sign
      {"RGB(300,10,10)", RGB(44, 10, 10)},              // the lowest 8 bits only
      {"RGB(-1,x,12abc)", RGB(255, 0, 12)},            // no digits give 0; reading stops at a letter
      {"RGB(1,2)", std::nullopt},                       // a missing value
      {"RGB(1,2,3", std::nullopt},                      // no closing bracket
      {"rgb(1,2,3)", std::nullopt},                     // upper case only
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ColourOfLine(c.line), c.colour) << c.line;
}

class SkinColourTest : public ktest::KestrumDeviceFixture {
 protected:
  COLORREF load(COLORREF start) {
    COLORREF r = 0;
    run_on_device([&] { r = LoadSkinColour(u"\\Storage Card", start); });
    return r;
  }
};

TEST_F(SkinColourTest, TheLastColourLineWinsAndOtherLinesAreIgnored) {
  // The last line has no line break after it, so the expected blue also shows that an unterminated
  // final line is still read.
  put(u"\\Storage Card\\kvo\\kestrum.ini", "[colours]\r\nRGB(255,0,0)\r\nnot a colour\r\nRGB(0,0,255)");
  EXPECT_EQ(load(RGB(143, 160, 144)), RGB(0, 0, 255));
}

TEST_F(SkinColourTest, WithoutAFileOrAColourLineTheColourStays) {
  EXPECT_EQ(load(RGB(143, 160, 144)), RGB(143, 160, 144));
  // Two values are too few for a colour, so this file must count the same as no file.
  put(u"\\Storage Card\\kvo\\kestrum.ini", "RGB(1,2)\r\n");
  EXPECT_EQ(load(RGB(143, 160, 144)), RGB(143, 160, 144));
}

}  // namespace
