/*
 * Checks how long GDI handles live, what selecting an object into a DC does to it, and which calls
 * refuse a stale or wrong handle; device capabilities and regions are tested as well. Two tests
 * run a small program as a simulated process: add_program registers it, start and idle run it, and
 * its findings come back through captured locals that are checked after it has ended. The others
 * call GDI directly inside outside().
 */
#include <cstring>

#include "gdi_fixture.h"

namespace {

// Adds no set-up of its own, so a test that needs a DC calls window_dc() itself.
class ObjectTest : public ktest::GdiFixture {};

TEST_F(ObjectTest, WhatAProcessLeavesBehindGoesWhenItEnds) {
  std::uint32_t pid = 0;
  std::size_t while_running = 0;
  add_program(u"leaky", [&](const std::u16string&) {
    pid = GetCurrentProcessId();
    HDC screen = CreateCompatibleDC(nullptr);
    CreateSolidBrush(RGB(1, 2, 3));
    CreatePen(PS_SOLID, 2, 0);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    CreateFontIndirectW(&lf);
    HBITMAP bm = CreateCompatibleBitmap(screen, 10, 10);
    SelectObject(screen, bm);
    CreateRectRgn(0, 0, 5, 5);
    const std::uint32_t px = 0xFF000000u;
    gdi().create_icon(1, 1, &px);
    // Counted from within the program, as its objects are gone once it has ended.
    while_running = gdi().objects_of(pid);
    return 0;
  });
  // The program is registered but not yet started, so this count is the level to which the total
  // must return.
  const std::size_t before = gdi().objects().size();
  ASSERT_TRUE(start(u"leaky").process);
  idle();
  // The DC, brush, pen, font, bitmap, region and icon make seven. The stock objects that a new DC
  // starts with are not counted.
  EXPECT_EQ(while_running, 7u);
  EXPECT_EQ(gdi().objects_of(pid), 0u);
  EXPECT_EQ(gdi().objects().size(), before);
}

TEST_F(ObjectTest, StaleAndWrongHandlesFailWithInvalidHandle) {
  DWORD errors[6] = {};
  BOOL results[6] = {};
  add_program(u"careless", [&](const std::u16string&) {
    HBRUSH brush = CreateSolidBrush(0);
    DeleteObject(brush);
    HDC dc = CreateCompatibleDC(nullptr);
    RECT r{0, 0, 1, 1};
    int i = 0;
    // The argument is evaluated before the body runs, so GetLastError belongs to the call being
    // noted. i advances only at the second store, which keeps both arrays on the same slot, and
    // the error is cleared so that it can't pass for the next call's.
    auto note = [&](BOOL ok) {
      results[i] = ok;
      errors[i++] = GetLastError();
      SetLastError(0);
    };
    note(DeleteObject(brush));
    note(FillRect(dc, &r, brush));
    note(SelectObject(dc, brush) != nullptr);
    note(DeleteObject(dc));  // a DC is deleted with DeleteDC
    // The handle names a deleted brush, so it fails both as stale and as the wrong kind.
    note(SetBkMode(reinterpret_cast<HDC>(brush), OPAQUE));
    note(GetObjectW(reinterpret_cast<HGDIOBJ>(dc), 0, nullptr));
    DeleteDC(dc);
    return 0;
  });
  start(u"careless");
  idle();
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(results[i]) << i;
    EXPECT_EQ(errors[i], static_cast<DWORD>(ERROR_INVALID_HANDLE)) << i;
  }
}

TEST_F(ObjectTest, StockObjectsSurviveDeletionAndUnknownOnesAreRefused) {
  outside([&] {
    // NULL_BRUSH and HOLLOW_BRUSH are two names for one index, so that brush goes through the loop
    // twice.
    const int stock[] = {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, HOLLOW_BRUSH, BLACK_PEN,
                         WHITE_PEN,   NULL_PEN,    SYSTEM_FONT, DEFAULT_GUI_FONT};
    for (int s : stock) {
      HGDIOBJ o = GetStockObject(s);
      ASSERT_NE(o, nullptr) << s;
      // Deleting a stock object reports success but has no effect: the next call must return the
      // same handle.
      EXPECT_TRUE(DeleteObject(o)) << s;
      EXPECT_EQ(GetStockObject(s), o) << s;
      EXPECT_NE(GetObjectType(o), 0u) << s;
    }
    // 9 is a gap among the stock indexes, between NULL_PEN at 8 and OEM_FIXED_FONT at 10.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(1000), nullptr);
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectW(GetStockObject(BLACK_BRUSH), sizeof(lb), &lb), static_cast<int>(sizeof(LOGBRUSH)));
    EXPECT_EQ(lb.lbColor, RGB(0, 0, 0));
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
  });
}

TEST_F(ObjectTest, SelectObjectHandsBackWhatItReplaced) {
  HDC dc = window_dc();
  outside([&] {
    HGDIOBJ initial_font = GetCurrentObject(dc, OBJ_FONT);
    EXPECT_EQ(initial_font, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(SelectObject(dc, gui), initial_font);
    EXPECT_EQ(SelectObject(dc, initial_font), gui);

    LOGFONTW lf{};
    lf.lfHeight = -15;
    lf.lfWeight = FW_BOLD;
    // Eleven letters and spaces plus the terminating zero make 12.
    std::memcpy(lf.lfFaceName, u"Courier New", 12 * sizeof(WCHAR));
    HFONT f = CreateFontIndirectW(&lf);
    LOGFONTW back{};
    EXPECT_EQ(GetObjectW(f, sizeof(back), &back), static_cast<int>(sizeof(LOGFONTW)));
    EXPECT_EQ(back.lfHeight, -15);
    EXPECT_EQ(std::u16string(back.lfFaceName), u"Courier New");
    EXPECT_EQ(GetObjectW(f, 3, &back), 0) << "too small a buffer";

    // A font deleted while selected keeps working in its DC until replaced.
    SelectObject(dc, f);
    // Unlike a selected bitmap, a selected font can be deleted: the handle goes at once, while the
    // DC keeps the font itself.
    EXPECT_TRUE(DeleteObject(f));
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, u"abc", 3, &size));
    EXPECT_GT(size.cx, 0);
    // The DC still names the old handle when the font is replaced, although that handle can no
    // longer be selected.
    EXPECT_EQ(SelectObject(dc, initial_font), f);
    EXPECT_EQ(SelectObject(dc, f), nullptr) << "its handle is gone";
  });
}

TEST_F(ObjectTest, DeviceCapsReportTheScreenAndItsTurn) {
  HDC dc = window_dc();
  outside([&] {
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 240);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 320);
    // The DC was made before the turn and must still report the new size, so capabilities can't be
    // fixed when a DC is created.
    gdi().set_screen_size(320, 240);
    const struct {
      int index, want;
    } cases[] = {{HORZRES, 320}, {VERTRES, 240}, {LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {BITSPIXEL, 16}, {PLANES, 1}};
    for (const auto& c : cases) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.want) << c.index;
    HDC mem = CreateCompatibleDC(dc);
    EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 320);
    DeleteDC(mem);
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 0);
  });
}

TEST_F(ObjectTest, RegionsCombineAndAnswerPointQueries) {
  outside([&] {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), SIMPLEREGION);
    RECT box{};
    GetRgnBox(out, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);
    // The two squares overlap at one corner, so their union is no rectangle. (12, 12) is in b,
    // while (12, 2) is right of a and above b.
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(out, 12, 12));
    EXPECT_FALSE(PtInRegion(out, 12, 2));
    EXPECT_EQ(CombineRgn(out, a, b, RGN_DIFF), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(out, 7, 7));
    // XOR with itself leaves nothing, so a is empty from here on.
    EXPECT_EQ(CombineRgn(a, a, a, RGN_XOR), NULLREGION) << "a source may be the destination";
    EXPECT_EQ(CombineRgn(out, b, nullptr, RGN_COPY), SIMPLEREGION);
    // b's columns 5 to 14 move to 15 to 24, which makes (24, 14) the last point inside.
    EXPECT_EQ(OffsetRgn(out, 10, 0), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(out, 24, 14));
    // RGN_AND needs a second source, whereas RGN_COPY above ignores it.
    EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_AND), ERROR);
    for (HRGN r : {a, b, out}) EXPECT_TRUE(DeleteObject(r));
  });
}

}  // namespace
