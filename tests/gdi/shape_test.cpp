/*
 * Draws shapes through a DC and probes single pixels, often in pairs on either side of an edge, to
 * fix exactly which pixels each call touches. The fixture supplies a DC over a white 40 x 30
 * surface; drawing happens inside outside() and the probes follow it. Tests of the DC's origin and
 * visible region make their own surface and DC, and put that surface in surface_ so that at()
 * reads the right one. The last test sends extreme coordinates through the same calls.
 */
#include <limits>
#include <vector>

#include "gdi_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

struct Probe {
  int x, y;
  COLORREF want;
};

class ShapeTest : public ktest::GdiFixture {
 protected:
  void SetUp() override {
    GdiFixture::SetUp();
    dc_ = window_dc(40, 30);
  }
  // Checks each probe on the current surface; what names the group in a failure message.
  void expect(std::initializer_list<Probe> probes, const char* what) {
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.want) << what << " at " << p.x << "," << p.y;
  }
  HDC dc_ = nullptr;
};

TEST_F(ShapeTest, FillRectCoversLeftTopButNotRightBottom) {
  outside([&] {
    HBRUSH red = CreateSolidBrush(kRed);
    // Covers columns 5 to 9 and rows 5 to 7.
    RECT r{5, 5, 10, 8};
    EXPECT_TRUE(FillRect(dc_, &r, red));
    DeleteObject(red);
  });
  expect({{5, 5, kRed}, {9, 7, kRed}, {10, 7, kWhite}, {9, 8, kWhite}, {4, 5, kWhite}, {5, 4, kWhite}}, "fill");
}

TEST_F(ShapeTest, FillRectAcceptsSystemColourIndexPlusOneAndTheNullBrush) {
  outside([&] {
    RECT all{0, 0, 40, 30};
    // A brush argument may also be a system colour index plus one; adding one keeps index 0 apart
    // from a null handle.
    FillRect(dc_, &all, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNSHADOW + 1)));
    RECT part{0, 0, 10, 10};
    // The null brush paints nothing, so (0, 0) must still show the shadow colour.
    FillRect(dc_, &part, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    RECT other{20, 0, 30, 10};
    FillRect(dc_, &other, GetSysColorBrush(COLOR_HIGHLIGHT));
  });
  // The colours are asked for and not written out, so the test doesn't depend on the colour
  // scheme.
  COLORREF shadow = 0, highlight = 0;
  outside([&] {
    shadow = GetSysColor(COLOR_BTNSHADOW);
    // An index with the flag set must name the same colour as the bare index given to the brush
    // above.
    highlight = GetSysColor(COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG);
  });
  expect({{0, 0, shadow}, {39, 29, shadow}, {20, 0, highlight}}, "system colours");
}

TEST_F(ShapeTest, DrawingFollowsTheDcOriginAndClip) {
  auto window = std::make_shared<kp::gdi::Surface>(40, 30);
  // at() reads surface_, so it has to be the surface that the child DC draws into.
  surface_ = window;
  HDC child = nullptr;
  // A child window at (10, 10) of size 20 x 10 inside the surface.
  outside([&] { child = gdi().create_dc(window, POINT{10, 10}, RECT{10, 10, 30, 20}); });
  outside([&] {
    HBRUSH red = CreateSolidBrush(kRed);
    // In the child's own coordinates, where (0, 0) is surface (10, 10). The rect overshoots on all
    // sides, so the clip alone limits the fill.
    RECT r{-5, -5, 100, 100};
    FillRect(child, &r, red);
    SetPixel(child, 0, 0, kBlue);
    // The child is 20 wide, so x = 25 is outside its clip although the surface itself reaches that
    // far.
    EXPECT_EQ(SetPixel(child, 25, 0, kBlue), CLR_INVALID);
    EXPECT_EQ(GetPixel(child, 0, 0), kBlue);
    EXPECT_EQ(GetPixel(child, -1, 0), CLR_INVALID);
    gdi().delete_dc(child);
    DeleteObject(red);
  });
  expect({{10, 10, kBlue}, {29, 19, kRed}, {30, 19, kWhite}, {29, 20, kWhite}, {9, 10, kWhite}}, "child");
}

TEST_F(ShapeTest, AVisibleRegionWithAHoleKeepsTheHoleWhateverTheProgramClips) {
  auto window = std::make_shared<kp::gdi::Surface>(40, 30);
  surface_ = window;
  kp::gdi::Region visible(RECT{0, 0, 40, 30});
  visible.subtract(RECT{10, 10, 20, 20});  // a child window covers this
  HDC dc = nullptr;
  outside([&] {
    dc = gdi().create_dc(window, POINT{0, 0}, visible);
    // A null region removes the program's own clip; the visible region given to create_dc must
    // still hold.
    SelectClipRgn(dc, nullptr);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT all{0, 0, 40, 30};
    FillRect(dc, &all, red);
    DeleteObject(red);
    gdi().delete_dc(dc);
  });
  expect({{0, 0, kRed}, {9, 15, kRed}, {10, 10, kWhite}, {19, 19, kWhite}, {20, 15, kRed}}, "hole");
}

TEST_F(ShapeTest, ProgramClipNarrowsButNeverWidensTheWindowClip) {
  outside([&] {
    HBRUSH red = CreateSolidBrush(kRed);
    EXPECT_EQ(IntersectClipRect(dc_, 5, 5, 15, 15), SIMPLEREGION);
    // Takes the upper left quarter out of the 10 x 10 clip and leaves an L shape, hence the
    // complex result. (12, 7) and (7, 12) are in its arms, (7, 7) in the gap.
    EXPECT_EQ(ExcludeClipRect(dc_, 5, 5, 10, 10), COMPLEXREGION);
    RECT all{0, 0, 40, 30};
    FillRect(dc_, &all, red);
    RECT box{};
    // The box is the bound of the whole L, so it is still 5 to 15 each way.
    EXPECT_EQ(GetClipBox(dc_, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 15);
    // A region larger than the window is cut to the window.
    HRGN big = CreateRectRgn(-100, -100, 100, 100);
    // Replaces the L-shaped clip instead of narrowing it further.
    SelectClipRgn(dc_, big);
    EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 40);
    DeleteObject(big);
    DeleteObject(red);
  });
  expect({{7, 7, kWhite}, {12, 7, kRed}, {7, 12, kRed}, {14, 14, kRed}, {15, 14, kWhite}, {4, 12, kWhite}}, "clip");
}

TEST_F(ShapeTest, RectangleFramesWithThePenAndFillsWithTheBrush) {
  outside([&] {
    HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old_pen = SelectObject(dc_, pen);
    HGDIOBJ old_brush = SelectObject(dc_, brush);
    // The frame runs along columns 2 and 7 and rows 2 and 5, and the brush fills what is inside.
    Rectangle(dc_, 2, 2, 8, 6);
    SelectObject(dc_, GetStockObject(NULL_PEN));
    // Without a pen the fill also loses the last column and row: it covers 20 to 24 by 2 to 4,
    // where a frame would have reached 25 and 5.
    Rectangle(dc_, 20, 2, 26, 6);
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    SelectObject(dc_, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc_, 30, 2, 36, 6);
    SelectObject(dc_, old_pen);
    SelectObject(dc_, old_brush);
    DeleteObject(pen);
    DeleteObject(brush);
  });
  expect({{2, 2, kBlue}, {7, 5, kBlue}, {7, 2, kBlue}, {3, 3, kRed}, {6, 4, kRed}, {8, 2, kWhite}, {2, 6, kWhite}},
         "pen and brush");
  expect({{20, 2, kRed}, {24, 4, kRed}, {25, 4, kWhite}, {24, 5, kWhite}}, "null pen: one pixel smaller");
  expect({{30, 2, RGB(0, 0, 0)}, {35, 5, RGB(0, 0, 0)}, {32, 3, kWhite}}, "hollow brush");
}

TEST_F(ShapeTest, LinesLeaveOutTheirLastPoint) {
  outside([&] {
    MoveToEx(dc_, 2, 2, nullptr);
    LineTo(dc_, 12, 2);
    // Starts at (12, 2), the point the first line left out, so the corner of the path is drawn
    // after all.
    LineTo(dc_, 12, 10);
    POINT pos{};
    GetCurrentPositionEx(dc_, &pos);
    // The current position moves to the end point even though that pixel isn't drawn.
    EXPECT_EQ(pos.x, 12);
    EXPECT_EQ(pos.y, 10);
    MoveToEx(dc_, 20, 20, nullptr);
    LineTo(dc_, 25, 25);
  });
  const COLORREF black = RGB(0, 0, 0);
  expect({{2, 2, black}, {11, 2, black}, {12, 2, black}, {12, 9, black}, {12, 10, kWhite}, {1, 2, kWhite}}, "path");
  expect({{20, 20, black}, {22, 22, black}, {24, 24, black}, {25, 25, kWhite}}, "diagonal");
}

TEST_F(ShapeTest, PolygonFillsInsideItsOutline) {
  outside([&] {
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(dc_, red);
    const POINT square[] = {{5, 5}, {20, 5}, {20, 20}, {5, 20}};
    // The last point is joined to the first without being repeated. The outline includes the
    // corner at (20, 20), where Rectangle would stop one pixel short.
    EXPECT_TRUE(Polygon(dc_, square, 4));
    // One point makes no polygon.
    EXPECT_FALSE(Polygon(dc_, square, 1));
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
  });
  const COLORREF black = RGB(0, 0, 0);
  expect({{5, 5, black}, {20, 20, black}, {5, 12, black}, {12, 12, kRed}, {21, 12, kWhite}, {4, 12, kWhite}},
         "polygon");
}

TEST_F(ShapeTest, ThreeDRectAndEdgesUseTheirColoursOnTheirSides) {
  outside([&] {
    RECT r{2, 2, 10, 10};
    // The first colour goes on the left and top, the second on the right and bottom. Where they
    // meet, at (9, 2) and (2, 9), the second wins.
    Draw3dRect(dc_, &r, kRed, kBlue);
    RECT e{20, 2, 30, 12};
    // BF_ADJUST moves e inside the edge, which is two pixels thick: 20 becomes 22 and 30 becomes
    // 28. BF_MIDDLE fills that inner part with the face colour.
    EXPECT_TRUE(DrawEdge(dc_, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE));
    EXPECT_EQ(e.left, 22);
    EXPECT_EQ(e.right, 28);
  });
  expect({{2, 2, kRed}, {8, 2, kRed}, {9, 2, kBlue}, {2, 8, kRed}, {2, 9, kBlue}, {9, 9, kBlue}, {5, 5, kWhite}},
         "3D rect");
  COLORREF shadow = 0, light = 0, dark = 0, face = 0, hilite = 0;
  outside([&] {
    shadow = GetSysColor(COLOR_BTNSHADOW);
    light = GetSysColor(COLOR_3DLIGHT);
    dark = GetSysColor(COLOR_3DDKSHADOW);
    face = GetSysColor(COLOR_BTNFACE);
    hilite = GetSysColor(COLOR_BTNHIGHLIGHT);
  });
  // From outside in, the left side is shadow then dark, and the right side highlight then light.
  expect({{20, 5, shadow}, {21, 5, dark}, {29, 5, hilite}, {28, 5, light}, {25, 11, hilite}, {25, 7, face}},
         "sunken edge");
}

TEST_F(ShapeTest, FocusRectAndInvertRectUndoThemselves) {
  outside([&] {
    RECT r{4, 4, 20, 12};
    DrawFocusRect(dc_, &r);
  });
  // The focus frame inverts every other pixel, so (4, 4) turns black while its neighbour (5, 4)
  // stays white.
  EXPECT_EQ(at(4, 4), RGB(0, 0, 0));
  EXPECT_EQ(at(5, 4), kWhite);
  EXPECT_EQ(at(8, 8), kWhite);
  outside([&] {
    RECT r{4, 4, 20, 12};
    // Inverting the same pixels a second time restores them, so the rect must match the first one
    // exactly.
    DrawFocusRect(dc_, &r);
    RECT i{30, 0, 35, 5};
    InvertRect(dc_, &i);
  });
  EXPECT_EQ(at(4, 4), kWhite);
  EXPECT_EQ(at(30, 0), RGB(0, 0, 0));
  EXPECT_EQ(at(35, 0), kWhite);
}

TEST_F(ShapeTest, EllipseStaysInsideItsBox) {
  outside([&] {
    SelectObject(dc_, GetStockObject(BLACK_BRUSH));
    Ellipse(dc_, 10, 5, 30, 25);
  });
  const COLORREF black = RGB(0, 0, 0);
  // The box spans columns 10 to 29 and rows 5 to 24. Its corners stay white, while the middle row
  // is filled to within a pixel of both sides.
  expect({{20, 15, black}, {10, 5, kWhite}, {29, 24, kWhite}, {9, 15, kWhite}, {30, 15, kWhite}}, "ellipse");
  EXPECT_EQ(at(11, 15), black);
  EXPECT_EQ(at(28, 15), black);
}

}  // namespace

namespace {

TEST_F(ShapeTest, CoordinatesFarOffTheSurfaceAreCutNotOverflowed) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  // Both start as TRUE, so a FALSE at the end must have come from the calls.
  BOOL blt = TRUE, stretch = TRUE;
  outside([&] {
    HBRUSH red = CreateSolidBrush(kRed);
    // The width, kMax - kMin, is 4,294,967,295 and doesn't fit in an int, so the rect has to be
    // cut to the surface before its size is worked out.
    RECT huge{kMin, kMin, kMax, kMax};
    FillRect(dc_, &huge, red);
    MoveToEx(dc_, -2000000000, 5, nullptr);
    // The line spans 4,000,000,000 columns, more than an int can hold, yet the part on the surface
    // must be drawn: row 5 is black as far as column 39.
    LineTo(dc_, 2000000000, 5);
    DrawFocusRect(dc_, &huge);
    Draw3dRect(dc_, &huge, kBlue, kBlue);
    RECT text{kMin, kMin, kMax, kMax};
    SetBkMode(dc_, TRANSPARENT);  // the text sits at the centre, (0, 0)
    DrawTextW(dc_, u"x", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    HDC mem = CreateCompatibleDC(dc_);
    // kMin has no positive counterpart in an int, so a negative size can't be turned round by
    // negation here; the calls must fail.
    blt = BitBlt(dc_, 0, 0, kMin, 10, mem, 0, 0, SRCCOPY);
    stretch = StretchBlt(dc_, 0, 0, 10, 10, mem, 0, 0, kMin, kMin, SRCCOPY);
    DeleteDC(mem);
    DeleteObject(red);
  });
  EXPECT_FALSE(blt);
  EXPECT_FALSE(stretch);
  expect({{20, 20, kRed}, {39, 29, kRed}, {20, 5, RGB(0, 0, 0)}, {39, 5, RGB(0, 0, 0)}}, "cut to the surface");
}

}  // namespace
