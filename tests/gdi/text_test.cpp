/*
 * Tests text output through the GDI calls a device program makes, and below them the layouts and
 * glyph images. The fixture keeps a 200 by 120 DC in dc_; its helpers measure and draw through it,
 * and results come back as metrics or as pixels of surface_. Many expected sizes are derived from
 * other measurements of the same font, so they follow the font instead of fixed numbers. Later
 * tests build TextLayout objects directly and compare their pixels with those Pango and cairo draw
 * for the same text.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "gdi/font_config.h"
#include "gdi/text_layout.h"
#include "gdi_fixture.h"

namespace {

class TextTest : public ktest::GdiFixture {
 protected:
  void SetUp() override {
    GdiFixture::SetUp();
    dc_ = window_dc(200, 120);
  }

  // Measures by explicit length, not up to a terminator, so an empty string is a valid argument:
  // it must give width 0 and one line's height.
  SIZE extent(const std::u16string& s) {
    SIZE size{};
    outside([&] { EXPECT_TRUE(GetTextExtentPoint32W(dc_, s.c_str(), static_cast<int>(s.size()), &size)); });
    return size;
  }
  TEXTMETRICW metrics() {
    TEXTMETRICW tm{};
    outside([&] { EXPECT_TRUE(GetTextMetricsW(dc_, &tm)); });
    return tm;
  }
  // DrawText with DT_CALCRECT from (10, 10) with the given width.
  RECT calc(const std::u16string& s, int width, UINT format, int* result = nullptr) {
    // The box starts one pixel high, so a full line height in the result must have been written by
    // DrawText. The left edge is 10, which is why callers subtract 10 from right to get a width.
    RECT r{10, 10, 10 + width, 11};
    int h = 0;
    outside([&] { h = DrawTextW(dc_, s.c_str(), -1, &r, format | DT_CALCRECT); });
    if (result) *result = h;
    return r;
  }
  HFONT font(LONG height, LONG weight = FW_NORMAL, BYTE italic = 0, BYTE underline = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    // Seven units are the six letters and the terminating zero; the rest of the name is already
    // zero from the initializer.
    std::memcpy(lf.lfFaceName, u"Tahoma", 7 * sizeof(WCHAR));
    HFONT f = nullptr;
    outside([&] { f = CreateFontIndirectW(&lf); });
    return f;
  }
  void select(HGDIOBJ o) {
    outside([&] { SelectObject(dc_, o); });
  }
  // Bounding box of the dark pixels.
  RECT ink(const RECT& within) {
    // Starts inside out, so the first dark pixel sets all four edges. If there is none, left stays
    // greater than right, for example 200 and 0, which a caller can test for. Right and bottom are
    // exclusive, as in any RECT.
    RECT box{within.right, within.bottom, within.left, within.top};
    // Dark is judged by the low byte, which is blue in an ARGB word. That works for black text on
    // white; blue text would not count as ink.
    for (LONG y = within.top; y < within.bottom; ++y)
      for (LONG x = within.left; x < within.right; ++x)
        if ((surface_->pixel(x, y) & 0xFF) < 128) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
  }

  HDC dc_ = nullptr;
};

TEST_F(TextTest, CalcRectWithWordBreakStacksWholeLinesWithinTheWidth) {
  const std::u16string text = u"Return to the shell after the update";
  const TEXTMETRICW tm = metrics();
  int height = 0;
  const RECT r = calc(text, 70, DT_WORDBREAK | DT_CENTER, &height);
  // The division gives a true line count because the remainder is checked to be zero below: the
  // height must be a whole number of tmHeight cells.
  const int lines = (r.bottom - r.top) / tm.tmHeight;
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 10);
  EXPECT_GE(lines, 3);
  EXPECT_EQ((r.bottom - r.top) % tm.tmHeight, 0);
  EXPECT_EQ(height, r.bottom - r.top);
  EXPECT_LE(r.right - r.left, 70);
  EXPECT_GE(r.right - r.left, extent(u"update").cx) << "the widest line holds at least its longest word";

  // A wider box takes fewer lines; one wide enough takes one line as wide as the text.
  const RECT wider = calc(text, 140, DT_WORDBREAK | DT_CENTER);
  EXPECT_LT(wider.bottom - wider.top, r.bottom - r.top);
  const RECT one = calc(text, 400, DT_WORDBREAK | DT_CENTER);
  EXPECT_EQ(one.bottom - one.top, tm.tmHeight);
  EXPECT_EQ(one.right - one.left, extent(text).cx);
}

TEST_F(TextTest, CalcRectLineCountsFollowTheFormat) {
  const int h = metrics().tmHeight;
  // A CR LF pair is one break, and DT_SINGLELINE ignores both line feeds and word wrapping. At
  // width 5 nothing fits, yet without DT_WORDBREAK the text stays on one line; with it there are
  // three lines, one per word, because a word is not split.
  struct Case {
    const char16_t* text;
    int width;
    UINT format;
    int lines;
  } cases[] = {
      {u"one\ntwo\nthree", 200, DT_LEFT, 3},
      {u"one\r\ntwo", 200, DT_LEFT, 2},
      {u"one\ntwo\nthree", 200, DT_SINGLELINE, 1},
      {u"one two three", 200, DT_WORDBREAK | DT_SINGLELINE, 1},
      {u"one two three", 5, DT_LEFT, 1},
      {u"one two three", 5, DT_WORDBREAK, 3},
  };
  for (const Case& c : cases) {
    const RECT r = calc(c.text, c.width, c.format);
    // Labels a failure with the first three characters, so a text added to the table must have at
    // least three, all of them ASCII.
    EXPECT_EQ(r.bottom - r.top, c.lines * h) << std::string(c.text, c.text + 3) << " format " << c.format;
  }
}

TEST_F(TextTest, AWordWiderThanTheBoxWidensTheCalculatedRect) {
  const SIZE word = extent(u"Configuration");
  // The box of 20 pixels is narrower than the word. The word stays whole on one line and the
  // rectangle grows to its width instead of being held at 20.
  const RECT r = calc(u"Configuration", 20, DT_WORDBREAK | DT_CENTER);
  EXPECT_EQ(r.right - r.left, word.cx);
  EXPECT_EQ(r.bottom - r.top, metrics().tmHeight);
}

TEST_F(TextTest, TheSpaceWhereALineBreaksTakesNoWidth) {
  const LONG first = extent(u"Internet").cx;
  const LONG second = extent(u"Explorer").cx;
  // The box has room for "Internet Exp", so "Explorer" must move to a second line. If the space at
  // the break were counted, the first line would be wider than "Internet" alone and the maximum
  // below could be exceeded.
  const RECT r = calc(u"Internet Explorer", extent(u"Internet Exp").cx, DT_WORDBREAK | DT_CENTER);
  EXPECT_EQ(r.bottom - r.top, 2 * metrics().tmHeight);
  EXPECT_EQ(r.right - r.left, std::max(first, second));
}

TEST_F(TextTest, EndEllipsisKeepsASingleLineWithinTheBox) {
  const LONG full = extent(u"Storage Card programs").cx;
  // The lower bound of 20 makes sure some text is kept before the ellipsis. Without the flag the
  // same call reports the full width, and a text that already fits is measured unchanged.
  const RECT cut = calc(u"Storage Card programs", 60, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(cut.right - cut.left, 60);
  EXPECT_GT(cut.right - cut.left, 20);
  EXPECT_EQ(calc(u"Storage Card programs", 60, DT_SINGLELINE).right - 10, full);
  EXPECT_EQ(calc(u"Short", 60, DT_SINGLELINE | DT_END_ELLIPSIS).right - 10, extent(u"Short").cx);
}

TEST_F(TextTest, PrefixCharactersAreNotMeasuredUnlessNoPrefix) {
  // The width without any prefix character is the reference: "&Exit" must match it, while
  // DT_NOPREFIX makes the ampersand a visible character that adds width. A doubled "&&" measures
  // as a single one.
  const int plain = calc(u"Exit", 200, DT_SINGLELINE).right - 10;
  EXPECT_EQ(calc(u"&Exit", 200, DT_SINGLELINE).right - 10, plain);
  EXPECT_GT(calc(u"&Exit", 200, DT_SINGLELINE | DT_NOPREFIX).right - 10, plain);
  EXPECT_EQ(calc(u"A&&B", 200, DT_SINGLELINE).right - 10, extent(u"A&B").cx);
}

TEST_F(TextTest, FontHeightsFollowTheLogfontRules) {
  const TEXTMETRICW system = metrics();
  EXPECT_EQ(system.tmHeight, system.tmAscent + system.tmDescent);
  // Internal leading is the cell height less the em height, so an em of 11 pixels leaves tmHeight
  // - 11.
  EXPECT_EQ(system.tmInternalLeading, system.tmHeight - 11) << "the system font is 8 pt: 11 pixels";

  // A negative lfHeight asks for the em height, so the cell comes out taller: -11 gives 12 to 14
  // pixels. A positive one asks for the cell itself: 20 must give exactly 20, and 40 may be off by
  // one through rounding. Zero takes the default size, in the same range as -11.
  struct Case {
    LONG lfHeight;
    int min_height, max_height;
  } cases[] = {{-11, 12, 14}, {-22, 24, 28}, {20, 20, 20}, {40, 39, 41}, {0, 12, 14}};
  for (const Case& c : cases) {
    select(font(c.lfHeight));
    const TEXTMETRICW tm = metrics();
    EXPECT_GE(tm.tmHeight, c.min_height) << c.lfHeight;
    EXPECT_LE(tm.tmHeight, c.max_height) << c.lfHeight;
  }

  // The same text is measured in both weights, so the comparison shows that the bold face was
  // really selected and not just reported in tmWeight.
  select(font(-11));
  const LONG normal = extent(u"Battery 100%").cx;
  select(font(-11, FW_BOLD));
  EXPECT_GT(extent(u"Battery 100%").cx, normal);
  EXPECT_EQ(metrics().tmWeight, FW_BOLD);
  select(font(-11, FW_NORMAL, 1, 1));
  EXPECT_EQ(metrics().tmItalic, 1);
  EXPECT_EQ(metrics().tmUnderlined, 1);

  // The widest character, of each face.
  for (LONG weight : {FW_NORMAL, FW_BOLD}) {
    select(font(-22, weight));
    LONG widest = 0;
    // Measures the printable ASCII characters one at a time, 0x20 to 0x7E. tmMaxCharWidth must
    // equal the widest of these in the selected face, so it has to be worked out separately for
    // normal and bold.
    for (char16_t c = 0x20; c < 0x7F; ++c) widest = std::max(widest, extent(std::u16string(1, c)).cx);
    EXPECT_EQ(metrics().tmMaxCharWidth, widest) << weight;
    EXPECT_GT(metrics().tmMaxCharWidth, metrics().tmAveCharWidth);
  }
}

TEST_F(TextTest, CenteredSingleLineInkSitsInTheMiddleOfTheBox) {
  // The centre of this box is x = (20 + 180) / 2 = 100 and y = (20 + 100) / 2 = 60. Ink rarely
  // fills its cell evenly, hence the tolerances; the vertical one is larger as ascent and descent
  // differ.
  RECT box{20, 20, 180, 100};
  outside([&] { DrawTextW(dc_, u"Kestrum", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE); });
  const RECT r = ink(RECT{0, 0, 200, 120});
  ASSERT_LT(r.left, r.right) << "no text drawn";
  EXPECT_NEAR((r.left + r.right) / 2.0, 100.0, 3.0);
  EXPECT_NEAR((r.top + r.bottom) / 2.0, 60.0, 4.0);
  EXPECT_GT(dark_pixels(box), 20);
}

TEST_F(TextTest, TextIsClippedToTheBoxUnlessNoClip) {
  // The box ends at x = 30 and the caption is much longer, so ink from column 30 on shows missing
  // clipping. The second call draws on the same surface, which was found clear there just before,
  // so the ink found afterwards is its own.
  RECT box{10, 10, 30, 30};
  outside([&] { DrawTextW(dc_, u"A long caption", -1, &box, DT_LEFT | DT_SINGLELINE); });
  EXPECT_GT(dark_pixels(box), 0);
  EXPECT_EQ(dark_pixels(RECT{30, 0, 200, 120}), 0);
  outside([&] { DrawTextW(dc_, u"A long caption", -1, &box, DT_LEFT | DT_SINGLELINE | DT_NOCLIP); });
  EXPECT_GT(dark_pixels(RECT{30, 0, 200, 120}), 0);
}

TEST_F(TextTest, BackgroundModeDecidesWhetherTheLineCellIsFilled) {
  const COLORREF red = RGB(255, 0, 0);
  // The first DrawText runs before any SetBkMode and so relies on the DC starting out opaque. The
  // second uses a box lower down, so the two results can be read from one surface.
  outside([&] {
    SetBkColor(dc_, red);
    RECT a{0, 0, 100, 40};
    DrawTextW(dc_, u"i", -1, &a, DT_LEFT | DT_SINGLELINE);
    SetBkMode(dc_, TRANSPARENT);
    RECT b{0, 60, 100, 100};
    DrawTextW(dc_, u"i", -1, &b, DT_LEFT | DT_SINGLELINE);
  });
  EXPECT_EQ(at(0, 0), red) << "opaque: the cell behind the glyph takes the background colour";
  EXPECT_EQ(at(0, 60), RGB(255, 255, 255)) << "transparent: untouched";
  EXPECT_EQ(at(50, 0), RGB(255, 255, 255)) << "only the text's cell, not the whole box";
}

TEST_F(TextTest, TextColourAndExtTextOutOpaqueRect) {
  outside([&] {
    SetTextColor(dc_, RGB(0, 0, 255));
    SetBkColor(dc_, RGB(0, 255, 0));
    RECT r{100, 0, 200, 40};
    ExtTextOutW(dc_, 105, 5, ETO_OPAQUE, &r, u"Wide", 4, nullptr);
  });
  // Right and bottom are exclusive, so (199, 39) is the last pixel the opaque rectangle covers. It
  // lies far from the text and shows the fill reaches the whole rectangle, not just the text cell.
  EXPECT_EQ(at(199, 39), RGB(0, 255, 0));
  int blue = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 100; x < 200; ++x) {
      // Edges of the glyphs blend blue with the green behind them, so the thresholds count nearly
      // pure blue and leave blended pixels out.
      const COLORREF c = at(x, y);
      if (GetBValue(c) > 200 && GetRValue(c) < 60 && GetGValue(c) < 60) ++blue;
    }
  EXPECT_GT(blue, 10);
}

TEST_F(TextTest, TextAlignPlacesTheTextAroundItsReferencePoint) {
  const LONG width = extent(u"Wg").cx;
  const TEXTMETRICW tm = metrics();
  POINT after{};
  // The first text ends at x = 100 with its baseline at y = 40. With TA_UPDATECP the coordinates
  // given to TextOut are ignored: the text starts at the current position (10, 80), and x then
  // moves on by the text's width while y stays.
  outside([&] {
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_RIGHT | TA_BASELINE);
    TextOutW(dc_, 100, 40, u"Wg", 2);
    SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_UPDATECP);
    MoveToEx(dc_, 10, 80, nullptr);
    TextOutW(dc_, 0, 0, u"Wg", 2);
    GetCurrentPositionEx(dc_, &after);
  });
  // The two texts are searched in separate bands, above and below y = 60, so neither one's ink can
  // widen the other's box.
  const RECT right = ink(RECT{0, 0, 200, 60});
  EXPECT_LE(right.right, 100);
  EXPECT_GE(right.left, 100 - width - 1);
  EXPECT_LT(right.top, 40);
  EXPECT_GT(right.bottom, 40) << "the descender of g hangs below the baseline";
  EXPECT_LE(right.bottom, 40 + tm.tmDescent);
  const RECT moved = ink(RECT{0, 60, 200, 120});
  EXPECT_GE(moved.left, 10);
  EXPECT_GE(moved.top, 80);
  EXPECT_EQ(after.x, 10 + width);
  EXPECT_EQ(after.y, 80);
}

TEST_F(TextTest, ExtentsOfPrefixesAndFitAreConsistent) {
  int fit = 0;
  int dx[5] = {};
  SIZE size{};
  const LONG abc = extent(u"abc").cx;
  // The limit is exactly the width of "abc", so a prefix that just fills the limit must still
  // count as fitting. The array is filled for all five characters, including the two that do not
  // fit, so its last entry equals the total width.
  outside([&] { EXPECT_TRUE(GetTextExtentExPointW(dc_, u"abcde", 5, abc, &fit, dx, &size)); });
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(dx[4], size.cx);
  EXPECT_TRUE(std::is_sorted(std::begin(dx), std::end(dx)));
  EXPECT_EQ(extent(u"").cx, 0);
  EXPECT_EQ(extent(u"").cy, metrics().tmHeight);
}

TEST_F(TextTest, SameTextDrawsTheSamePixelsEveryTime) {
  RECT box{0, 0, 200, 120};
  outside([&] { DrawTextW(dc_, u"Same pixels, every run", -1, &box, DT_WORDBREAK | DT_CENTER); });
  // Keeps hold of the first surface: window_dc() makes surface_ refer to the new one, and the loop
  // below needs both.
  auto first = surface_;
  HDC second = window_dc(200, 120);
  outside([&] { DrawTextW(second, u"Same pixels, every run", -1, &box, DT_WORDBREAK | DT_CENTER); });
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(first->pixel(x, y), surface_->pixel(x, y)) << x << "," << y;
}

// Layouts are kept from one call to the next: each call still gets the one
// of its own text, font and box.
TEST_F(TextTest, AKeptLayoutServesOnlyItsOwnTextFontAndBox) {
  // Each call draws into a new DC and returns its surface, so a result is not overwritten by the
  // next draw and pixels of an earlier text cannot leak into a later one.
  auto draw = [&](const std::u16string& s) {
    HDC dc = window_dc(200, 120);
    RECT box{0, 0, 200, 120};
    outside([&] { DrawTextW(dc, s.c_str(), -1, &box, DT_SINGLELINE); });
    return surface_;
  };
  auto same = [](const auto& a, const auto& b) {
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x)
        if (a->pixel(x, y) != b->pixel(x, y)) return false;
    return true;
  };
  // The strings have the same length and differ in the last digit alone. Drawing A, B, A catches
  // both a layout wrongly reused for another text and one that is altered while kept.
  const auto first = draw(u"12:00:00");
  const auto next = draw(u"12:00:01");
  const auto again = draw(u"12:00:00");
  EXPECT_FALSE(same(first, next));
  EXPECT_TRUE(same(first, again));

  // The same text in another weight must be measured anew: a layout looked up by text alone would
  // return the normal width for bold.
  select(font(-11));
  const LONG normal = extent(u"Kiosk").cx;
  select(font(-11, FW_BOLD));
  EXPECT_GT(extent(u"Kiosk").cx, normal);

  int wide = 0;
  int narrow = 0;
  // Here text and font stay the same and the box width changes from 190 to 30. The narrow call
  // must wrap onto more lines, which it would not if it were served the wide layout.
  calc(u"one two three four", 190, DT_WORDBREAK, &wide);
  calc(u"one two three four", 30, DT_WORDBREAK, &narrow);
  EXPECT_GT(narrow, wide);
}

// Digits and signs, such as a clock's text, are put together from glyphs kept
// per character and pair: the widths, edges and pixels must be the ones a
// full layout of the same text gives.
TEST_F(TextTest, AssembledTextMatchesItsFullLayout) {
  struct Case {
    std::u16string text;
    int wrap;  // pixels, -1 none
  };
  // The leading line feeds give an empty first line, the wrapped cases break at spaces, and the
  // repeated punctuation and spaces exercise pairs of characters that ordinary dates do not
  // contain.
  const Case cases[] = {{u"01/01/2026 00:00:05", -1}, {u"\n12/31/2025 23:59:59", 69}, {u"\n01/01/2026 00:00:05", 110},
                        {u"100%", -1},  {u"(7) -1,234.50 = ?", -1}, {u"  4 2  ", -1}, {u"::,,..//11", -1},
                        {u"1 22 333 4444 55555 6", 62}, {u"12:00:00", 100}};
  auto logfont = [](LONG height, LONG weight = FW_NORMAL, BYTE italic = 0, BYTE underline = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    return lf;
  };
  // In the system font every case is put together; in the others a width
  // that comes within a pixel of the box is left to the layout.
  for (const LOGFONTW& lf : {logfont(-11), logfont(-11, FW_BOLD), logfont(16), logfont(-13, FW_NORMAL, 1)}) {
    const bool system = lf.lfHeight == -11 && lf.lfWeight == FW_NORMAL;
    const auto face = gdi().fonts().face(lf);
    for (const auto& [text, wrap] : cases) {
      SCOPED_TRACE(std::string(text.begin(), text.end()) + " at " + std::to_string(lf.lfHeight) + ", weight " +
                   std::to_string(lf.lfWeight) + " in " + std::to_string(wrap));
      kp::gdi::TextLayout::Options options;
      options.wrap_width = wrap;
      const kp::gdi::TextLayout assembled(gdi().fonts(), *face, text, options);
      // Asserted for the system font alone. In the other fonts a fallback to the full layout is
      // accepted, and the comparison below must hold either way.
      if (system) {
        ASSERT_TRUE(assembled.assembled());
      }

      PangoLayout* whole = pango_layout_new(gdi().fonts().context());
      pango_layout_set_font_description(whole, face->description());
      pango_layout_set_wrap(whole, PANGO_WRAP_WORD);
      // Pango takes widths in its own units, PANGO_SCALE to the pixel, and -1 for no wrapping; -1
      // must therefore not be scaled.
      pango_layout_set_width(whole, wrap < 0 ? -1 : wrap * PANGO_SCALE);
      // Narrowing each unit to a char gives valid UTF-8 only because the cases are plain ASCII.
      const std::string utf8(text.begin(), text.end());
      pango_layout_set_text(whole, utf8.data(), static_cast<int>(utf8.size()));
      // Must hold before anything is drawn: the drawing loop runs over the assembled layout's line
      // count and asks Pango for a line at each index.
      ASSERT_EQ(assembled.line_count(), pango_layout_get_line_count(whole));

      constexpr int kWidth = 240, kHeight = 60;
      // Both versions go through this one routine, with the same surface format, white ground and
      // line positions, so a difference in the result can come only from how a line is drawn.
      auto draw = [&](auto&& line) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int i = 0; i < assembled.line_count(); ++i) line(cr, i, 3.0, 2.0 + i * face->metrics().height);
        cairo_destroy(cr);
        // Cairo may hold drawing back, so the surface is flushed before its bytes are read. They
        // are copied out before the surface is destroyed, since cairo owns that memory.
        cairo_surface_flush(s);
        std::vector<unsigned char> pixels(cairo_image_surface_get_data(s),
                                          cairo_image_surface_get_data(s) + cairo_image_surface_get_stride(s) * kHeight);
        cairo_surface_destroy(s);
        return pixels;
      };
      const auto mine = draw([&](cairo_t* cr, int i, double x, double top) { assembled.draw_line(cr, i, x, top); });
      const auto theirs = draw([&](cairo_t* cr, int i, double x, double top) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(whole, i);
        PangoRectangle logical;
        pango_layout_line_get_pixel_extents(line, nullptr, &logical);
        EXPECT_EQ(assembled.line_width(i), logical.width) << "line " << i;
        // Pango draws from the baseline while draw_line() takes the top of the line, so the ascent
        // is added. Subtracting logical.x puts the left edge of the logical box at x.
        cairo_move_to(cr, x - logical.x, top + face->metrics().ascent);
        pango_cairo_show_layout_line(cr, line);
      });
      EXPECT_TRUE(mine == theirs) << "the pixels differ";

      if (text.find(u'\n') == std::u16string::npos && wrap < 0) {
        kp::gdi::TextLayout::Options one_line;
        one_line.single_line = true;
        // The added letter forces the whole text through the full layout, which then gives
        // reference edges for the characters before it. For "100%" that is five edges, of which
        // the first four are compared.
        const kp::gdi::TextLayout shaped(gdi().fonts(), *face, text + u"A", one_line);
        ASSERT_FALSE(shaped.assembled()) << "a letter takes the full layout";
        const std::vector<int> all = shaped.trailing_edges(text + u"A");
        std::vector<int> edges = kp::gdi::TextLayout(gdi().fonts(), *face, text, one_line).trailing_edges(text);
        edges.back() = all[edges.size() - 1];  // the last one is the rounded-up width there
        EXPECT_EQ(edges, std::vector<int>(all.begin(), all.end() - 1));
      }
      g_object_unref(whole);
    }
  }
  // Dates, times and numbers break only at a space before a digit, which is
  // what lets their lines be wrapped word by word.
  for (const std::string text : {"01/01/2026 00:00:05", "1.5,2/3:4", "12:30 1/2 3.4,5 ::// ..,,"}) {
    // Pango fills one entry per character and one more for the end of the text. Entry i describes
    // the position before character i, so the loop starts at 1, where there is a character to the
    // left.
    std::vector<PangoLogAttr> attrs(text.size() + 1);
    pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_from_string("en"),
                        attrs.data(), static_cast<int>(attrs.size()));
    // In "12:30 1/2 3.4,5 ::// ..,," a break is expected before "1/2" and "3.4,5", but not before
    // "::" or "..", although spaces precede those too.
    for (std::size_t i = 1; i < text.size(); ++i)
      EXPECT_EQ(attrs[i].is_line_break != 0, text[i - 1] == ' ' && std::isdigit(text[i])) << text << " at " << i;
  }
  // A word wider than the box, letters, prefixes and underlines keep the
  // full layout.
  const auto face = gdi().fonts().face(logfont(-11));
  kp::gdi::TextLayout::Options narrow;
  narrow.wrap_width = 20;
  EXPECT_FALSE(kp::gdi::TextLayout(gdi().fonts(), *face, u"01/01/2026 00:00:05", narrow).assembled());
  EXPECT_FALSE(kp::gdi::TextLayout(gdi().fonts(), *face, u"12 Jan", {}).assembled());
  EXPECT_FALSE(kp::gdi::TextLayout(gdi().fonts(), *face, u"12345678 :30", narrow).assembled());
  // Turning prefixes on does not rule assembly out by itself: "12" is still put together, and the
  // ampersand in "1&2" is what sends the text to the full layout.
  kp::gdi::TextLayout::Options prefixes;
  prefixes.prefixes = true;
  EXPECT_FALSE(kp::gdi::TextLayout(gdi().fonts(), *face, u"1&2", prefixes).assembled());
  EXPECT_TRUE(kp::gdi::TextLayout(gdi().fonts(), *face, u"12", prefixes).assembled());
  const auto underlined = gdi().fonts().face(logfont(-11, FW_NORMAL, 0, 1));
  EXPECT_FALSE(kp::gdi::TextLayout(gdi().fonts(), *underlined, u"12", {}).assembled());
}

// Kept glyphs are composited straight into the target: over any background,
// in any colour, at any position and through any clip, the pixels must be
// the ones cairo draws for the same line.
TEST_F(TextTest, GlyphsCompositedDirectlyMatchCairo) {
  auto logfont = [](LONG height, LONG weight = FW_NORMAL, BYTE italic = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    return lf;
  };
  struct Paint {
    std::uint32_t background;  // premultiplied
    COLORREF text;
  };
  // The backgrounds cover opaque, half transparent and fully clear. Being premultiplied, no
  // channel may exceed the alpha: 0x80402010 has alpha 0x80 and channels 0x40, 0x20 and 0x10.
  const Paint paints[] = {{0xFFFFFFFFu, RGB(0, 0, 0)},       {0xFF204080u, RGB(255, 255, 255)},
                          {0xFFC0C0C0u, RGB(200, 30, 90)},   {0x80402010u, RGB(10, 200, 20)},
                          {0x00000000u, RGB(128, 128, 128)}};
  struct Cut {
    std::vector<RECT> clip;
  };
  // The whole surface, one small rectangle that cuts through glyphs, and two separate rectangles.
  // In the last, columns 20 to 22 belong to neither and must keep the background.
  const Cut cuts[] = {{{RECT{0, 0, 160, 60}}}, {{RECT{7, 4, 41, 19}}}, {{RECT{0, 0, 20, 60}, RECT{23, 9, 160, 14}}}};
  struct Text {
    std::u16string text;
    bool wraps;  // at its space, which inside a line would keep it with cairo
  };
  const Text texts[] = {{u"01/01/2026 00:00:05", true}, {u"\n12/31/2025 23:59:59", true}, {u"(7)-1,234.50=?", false},
                        {u"%%@@##__~~||", false}, {u"100%", false}};
  for (const LOGFONTW& lf : {logfont(-11), logfont(-11, FW_BOLD), logfont(-24, FW_NORMAL, 1), logfont(40)}) {
    const auto face = gdi().fonts().face(lf);
    // Without a wrap width the space stays inside the line, and direct() must say no.
    EXPECT_FALSE(kp::gdi::TextLayout(gdi().fonts(), *face, u"12 34", {}).direct(gdi().fonts().glyph_images()));
    for (const auto& [text, wraps] : texts) {
      kp::gdi::TextLayout::Options wrapped;
      // The width follows the font's height so that the break falls at the space in all four
      // fonts. If date and time shared a line, the check on direct() below would fail.
      wrapped.wrap_width = wraps ? 7 * face->metrics().height : -1;
      const kp::gdi::TextLayout layout(gdi().fonts(), *face, text, wrapped);
      ASSERT_TRUE(layout.assembled()) << std::string(text.begin(), text.end()) << " at " << lf.lfHeight;
      ASSERT_TRUE(layout.direct(gdi().fonts().glyph_images()));
      for (const Paint& paint : paints) {
        for (const Cut& cut : cuts) {
          // One position lies inside, one cuts glyphs off at the left and top, and (150, 50)
          // leaves just 10 columns and 10 rows of the 160 by 60 surface.
          for (const POINT at : {POINT{3, 2}, POINT{-5, -7}, POINT{150, 50}}) {
            SCOPED_TRACE(std::string(text.begin(), text.end()) + " at " + std::to_string(lf.lfHeight) + ", (" +
                         std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
            auto draw = [&](auto&& line) {
              kp::gdi::Surface s(160, 60);
              s.fill(paint.background);
              for (int i = 0; i < layout.line_count(); ++i) line(s, i, at.x, at.y + i * face->metrics().height);
              // Drawing through cairo may still be pending, so the flush comes before the rows are
              // read.
              s.flush();
              std::vector<std::uint32_t> pixels;
              for (int y = 0; y < s.height(); ++y) pixels.insert(pixels.end(), s.row(y), s.row(y) + s.width());
              return pixels;
            };
            const auto mine = draw([&](kp::gdi::Surface& s, int i, int x, int top) {
              layout.draw_line(gdi().fonts().glyph_images(), s, cut.clip, i, x, top,
                               kp::gdi::opaque_from_colorref(paint.text));
            });
            const auto cairos = draw([&](kp::gdi::Surface& s, int i, int x, int top) {
              cairo_t* cr = cairo_create(s.cairo());
              // The rectangles are gathered into one path before cairo_clip(), which makes the
              // clip their union. Clipping to them one by one would intersect them, and two
              // separate rectangles would leave nothing.
              for (const RECT& r : cut.clip) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
              cairo_clip(cr);
              cairo_set_source_rgb(cr, GetRValue(paint.text) / 255.0, GetGValue(paint.text) / 255.0,
                                   GetBValue(paint.text) / 255.0);
              layout.draw_line(cr, i, x, top);
              cairo_destroy(cr);
            });
            ASSERT_EQ(mine.size(), cairos.size());
            // Differences are counted first and checked once, so a failing combination gives one
            // message instead of one per pixel.
            std::size_t differ = 0;
            for (std::size_t k = 0; k < mine.size(); ++k) differ += mine[k] != cairos[k];
            EXPECT_EQ(differ, 0u) << "pixels differ";
          }
        }
      }
    }
  }
}

// DrawText takes that way for a clock's text, with its background and clip.
TEST_F(TextTest, DrawTextOfKeptGlyphsKeepsToItsBoxAndBackground) {
  RECT box{20, 10, 60, 40};
  int h = 0;
  outside([&] {
    SetBkMode(dc_, OPAQUE);
    SetBkColor(dc_, RGB(255, 0, 0));
    h = DrawTextW(dc_, u"12:00:00 01/02/2026", -1, &box, DT_WORDBREAK | DT_CENTER);
  });
  EXPECT_GT(h, 0);
  int inked = 0, red = 0, outside_box = 0;
  // White and the red background both have a red value of 255, so a value under 128 can only be
  // text. Outside the box every pixel must still be white, which catches both text and background
  // that spill over.
  for (LONG y = 0; y < 120; ++y)
    for (LONG x = 0; x < 200; ++x) {
      const bool inside = x >= 20 && x < 60 && y >= 10 && y < 40;
      const COLORREF c = at(x, y);
      if (!inside) outside_box += c != RGB(255, 255, 255);
      if (inside) inked += GetRValue(c) < 128;
      if (inside) red += c == RGB(255, 0, 0);
    }
  EXPECT_EQ(outside_box, 0);
  EXPECT_GT(inked, 20);
  EXPECT_GT(red, 0) << "the lines' background is the DC's";
}

// The device knows the fonts of its face's folder and nothing else of the
// host, and each style it asks for is one of the condensed faces.
TEST(DeviceFontsTest, ComeFromTheFolderOfTheirFaceAlone) {
  FcConfig* config = kp::gdi::device_font_config();
  ASSERT_NE(config, nullptr) << "no DejaVu Sans Condensed on this host";
  // The string Fontconfig returns belongs to the pattern, so it is copied before the pattern is
  // destroyed. A pattern without a file gives an empty string, which then fails the checks on it.
  auto file_of = [](FcPattern* p) {
    FcChar8* file = nullptr;
    return FcPatternGetString(p, FC_FILE, 0, &file) == FcResultMatch ? std::string(reinterpret_cast<char*>(file))
                                                                     : std::string();
  };
  // The last entry asks for italic, not oblique, and must still find the oblique file, the slanted
  // face this family has.
  const struct {
    int weight, slant;
    const char* file;
  } styles[] = {{FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, "/DejaVuSansCondensed.ttf"},
                {FC_WEIGHT_BOLD, FC_SLANT_ROMAN, "/DejaVuSansCondensed-Bold.ttf"},
                {FC_WEIGHT_REGULAR, FC_SLANT_OBLIQUE, "/DejaVuSansCondensed-Oblique.ttf"},
                {FC_WEIGHT_BOLD, FC_SLANT_ITALIC, "/DejaVuSansCondensed-BoldOblique.ttf"}};
  std::string folder;
  for (const auto& s : styles) {
    FcPattern* asked = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, "DejaVu Sans", FC_WIDTH, FcTypeInteger,
                                      FC_WIDTH_CONDENSED, FC_WEIGHT, FcTypeInteger, s.weight, FC_SLANT, FcTypeInteger,
                                      s.slant, nullptr);
    // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
    // first and then the defaults for whatever is still unset.
    FcConfigSubstitute(config, asked, FcMatchPattern);
    FcDefaultSubstitute(asked);
    FcResult result;
    FcPattern* found = FcFontMatch(config, asked, &result);
    ASSERT_NE(found, nullptr);
    const std::string file = file_of(found);
    EXPECT_TRUE(file.ends_with(s.file)) << file;
    // The closing slash is kept, so a neighbouring folder whose name merely begins the same way
    // does not pass the prefix check below.
    folder = file.substr(0, file.rfind('/') + 1);
    FcPatternDestroy(found);
    FcPatternDestroy(asked);
  }
  // This set belongs to the configuration and is not freed here, unlike the patterns above.
  FcFontSet* known = FcConfigGetFonts(config, FcSetSystem);
  ASSERT_NE(known, nullptr);
  for (int i = 0; i < known->nfont; ++i) EXPECT_TRUE(file_of(known->fonts[i]).starts_with(folder));
}

TEST_F(TextTest, BadArgumentsFailWithoutDrawing) {
  RECT r{0, 0, 10, 10};
  int results[4] = {};
  outside([&] {
    results[0] = DrawTextW(nullptr, u"x", -1, &r, 0);
    results[1] = DrawTextW(dc_, nullptr, -1, &r, 0);
    results[2] = DrawTextW(dc_, u"x", -1, nullptr, 0);
    // -1 means up to the terminator; another negative length must be refused. The four calls each
    // have one bad argument, so each check is tested on its own.
    results[3] = DrawTextW(dc_, u"x", -7, &r, 0);
  });
  for (int v : results) EXPECT_EQ(v, 0);
  EXPECT_EQ(dark_pixels(RECT{0, 0, 200, 120}), 0);
}

}  // namespace
