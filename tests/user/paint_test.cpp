// Painting into window surfaces and composing the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "user_fixture.h"

using utest::Event;
using utest::Handler;
using utest::make_window;
using utest::message_loop;

namespace {

// Screen pixels are 0xAARRGGBB, while a COLORREF keeps red in its lowest byte. RGB(255, 0, 0) is
// 0x000000FF as a COLORREF and must appear on the screen as 0xFFFF0000.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Tests look at painting from two sides: which handlers were asked to paint, through the log and
// the counts, and what the composed screen shows, through pixel().
class PaintTest : public utest::UserFixture {
 protected:
  // A handler that paints its client area in one colour and counts paints.
  const Handler* painter(const std::string& who, COLORREF colour) {
    // Name and colour are captured by copy because the handler runs long after painter() has
    // returned.
    return handler([this, who, colour](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m != WM_PAINT) return DefWindowProcW(h, m, wp, lp);
      ++paints[who];
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HBRUSH b = CreateSolidBrush(colour);
      RECT rc;
      GetClientRect(h, &rc);
      // Fills the whole client area, but the DC from BeginPaint is clipped to the part that needs
      // painting, so a partial invalidation changes just that part.
      FillRect(dc, &rc, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      log.push_back({who, WM_PAINT, 0});
      return 0;
    });
  }
  // Reads the composed screen, not a window's own surface, so covered windows do not show. A point
  // off the screen gives 0, which differs from opaque black, 0xFF000000.
  std::uint32_t pixel(int x, int y) {
    std::uint32_t p = 0;
    outside([&] { p = wm().pixel(x, y); });
    return p;
  }
  // Window calls such as MoveWindow need a calling program. This registers a short one under the
  // same name again for each step, runs it and lets the other programs react before it returns.
  void run(std::function<void()> fn) {
    add_program(u"step", [fn](const std::u16string&) {
      fn();
      return 0;
    });
    start(u"step");
    idle();
  }
  // Paint counts by handler name. Unlike the log they are not cleared, so a copy taken earlier can
  // be compared.
  std::map<std::string, int> paints;
};

// Each window keeps its picture in a surface, so moving or hiding one needs no repaint from those
// below. The checks follow one point through this: (30, 30) is blue from the child, covered by the
// moved front window, then blue again once that is hidden.
TEST_F(PaintTest, TheScreenShowsWhatWindowsPaintedWhereTheyAre) {
  HWND back = nullptr, front = nullptr, child = nullptr;
  const Handler* red = painter("back", RGB(255, 0, 0));
  const Handler* blue = painter("child", RGB(0, 0, 255));
  const Handler* green = painter("front", RGB(0, 255, 0));
  add_program(u"app", [&](const std::u16string&) {
    back = make_window({red, u"Back", WS_VISIBLE, {0, 0, 240, 320}});
    child = make_window({blue, u"", WS_CHILD | WS_VISIBLE, {20, 20, 60, 40}, back});
    front = make_window({green, u"Front", WS_VISIBLE, {100, 100, 200, 200}});
    return message_loop();
  });
  start(u"app");
  idle();

  EXPECT_EQ(pixel(10, 10), kRed);
  EXPECT_EQ(pixel(30, 30), kBlue);
  EXPECT_EQ(pixel(150, 150), kGreen);
  // Right and bottom edges are exclusive, so this is the last pixel inside a 240 x 320 window.
  EXPECT_EQ(pixel(239, 319), kRed);
  const auto shot = dir_.path() / "screen.png";
  bool written = false;
  outside([&] { written = wm().write_screenshot(shot.string()); });
  ASSERT_TRUE(written);
  std::ifstream png(shot, std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  // A PNG signature starts with one non-text byte, followed by the letters checked here.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");

  // Moving the front window composes again without anybody painting.
  const auto before = paints;
  // The front window goes from (100, 100) to the corner: (10, 10) turns green and (150, 150) shows
  // the red surface behind it.
  run([&] { MoveWindow(front, 0, 0, 100, 100, TRUE); });
  EXPECT_EQ(paints, before);
  EXPECT_EQ(pixel(10, 10), kGreen);
  EXPECT_EQ(pixel(150, 150), kRed);

  run([&] { ShowWindow(front, SW_HIDE); });
  EXPECT_EQ(pixel(30, 30), kBlue);
  // Default handling of WM_CLOSE destroys the window, and its child goes with it.
  run([&] { PostMessageW(back, WM_CLOSE, 0, 0); });
  EXPECT_EQ(pixel(30, 30), kBlue) << "nothing covers that part of the screen now: it keeps its last picture";
}

// Invalidating the parent's top left 100 x 100 touches "over" and "under" but not "aside", which
// starts at 150. Without WS_CLIPCHILDREN the parent's fill goes over the two children, so they
// must paint again. With it their areas are left out and the parent paints alone. The final
// picture is the same in both cases.
TEST_F(PaintTest, ParentsPaintBeforeChildrenAndChildrenRepaintWhereTheParentPaintedOverThem) {
  struct Case {
    const char* name;
    DWORD parent_style;
    std::vector<Event> expected;
  };
  const Case cases[] = {
      {"children painted over", 0,
       {{"parent", WM_PAINT, 0}, {"under", WM_PAINT, 0}, {"over", WM_PAINT, 0}}},
      {"children clipped out", WS_CLIPCHILDREN, {{"parent", WM_PAINT, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND parent = nullptr;
    const Handler* hp = painter("parent", RGB(255, 0, 0));
    const Handler* hu = painter("under", RGB(0, 0, 255));
    const Handler* ho = painter("over", RGB(0, 255, 0));
    const Handler* hs = painter("aside", RGB(0, 0, 0));
    add_program(u"tree", [&](const std::u16string&) {
      parent = make_window({hp, u"P", WS_VISIBLE | c.parent_style, {0, 0, 240, 320}});
      make_window({ho, u"", WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, parent});   // created first: in front
      make_window({hu, u"", WS_CHILD | WS_VISIBLE, {30, 30, 80, 80}, parent});
      make_window({hs, u"", WS_CHILD | WS_VISIBLE, {150, 150, 200, 200}, parent});
      return message_loop();
    });
    start(u"tree");
    idle();
    // Back to front: the first child created is in front and paints last.
    EXPECT_EQ(log, (std::vector<Event>{{"parent", WM_PAINT, 0}, {"aside", WM_PAINT, 0}, {"under", WM_PAINT, 0},
                                       {"over", WM_PAINT, 0}}));
    // The children overlap from 30 to 50 on both axes, so (40, 40) tells which of them is in
    // front.
    EXPECT_EQ(pixel(40, 40), kGreen) << "the child in front shows where the two overlap";
    log.clear();
    run([&] {
      RECT r{0, 0, 100, 100};
      InvalidateRect(parent, &r, TRUE);
    });
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(pixel(40, 40), kGreen);
    // One point for each visible owner: (20, 20) lies in "over" alone, (60, 60) in "under" alone,
    // and (90, 90) in the invalidated part of the parent that no child covers.
    EXPECT_EQ(pixel(20, 20), kGreen);
    EXPECT_EQ(pixel(60, 60), kBlue);
    EXPECT_EQ(pixel(90, 90), kRed);
    // Removes this case's windows and their log entries, so that the next case starts with an
    // empty screen order and log.
    run([&] { PostMessageW(parent, WM_CLOSE, 0, 0); });
    log.clear();
  }
}

// Checks that a small change stays small: one WM_PAINT for the label, and one changed screen
// rectangle equal to the label's own. The dialog sits at (0, 0), so the label's position in it is
// also its screen position.
TEST_F(PaintTest, AChangedLabelRepaintsAloneAndOnlyItsPartOfTheScreenIsComposed) {
  HWND label = nullptr;
  const Handler* hp = painter("dialog", RGB(255, 0, 0));
  const Handler* hl = painter("label", RGB(0, 0, 255));
  const Handler* hb = painter("button", RGB(0, 255, 0));
  add_program(u"clock", [&](const std::u16string&) {
    HWND dlg = make_window({hp, u"Kestrum"});
    label = make_window({hl, u"", WS_CHILD | WS_VISIBLE, {100, 280, 200, 300}, dlg});
    make_window({hb, u"", WS_CHILD | WS_VISIBLE, {10, 280, 90, 300}, dlg});
    return message_loop();
  });
  start(u"clock");
  idle();
  pixel(0, 0);  // compose everything once
  // Drops the first paints of all three windows, leaving the log to show what the invalidation
  // alone causes.
  log.clear();
  std::vector<RECT> composed;
  outside([&] {
    InvalidateRect(label, nullptr, TRUE);
  });
  idle();
  // Taken after idle(), because the label paints when its program runs, not inside InvalidateRect.
  outside([&] { composed = wm().painter().take_screen_changes(); });

  EXPECT_EQ(log, (std::vector<Event>{{"label", WM_PAINT, 0}}));
  ASSERT_EQ(composed.size(), 1u);
  EXPECT_EQ(composed[0].left, 100);
  EXPECT_EQ(composed[0].top, 280);
  EXPECT_EQ(composed[0].right, 200);
  EXPECT_EQ(composed[0].bottom, 300);
}

// The handler fills its client area with white, so the black border and the caption colours must
// come from the system. Activating the other window recolours the caption though the two do not
// overlap.
TEST_F(PaintTest, TheFrameIsDrawnByTheSystemAndTheCaptionFollowsActivation) {
  HWND framed = nullptr, other = nullptr;
  const Handler* white = painter("framed", RGB(255, 255, 255));
  add_program(u"frames", [&](const std::u16string&) {
    framed = make_window({white, u"Title", WS_VISIBLE | WS_POPUP | WS_CAPTION, {0, 0, 120, 100}});
    other = make_window({nullptr, u"Other", WS_VISIBLE, {130, 0, 240, 100}});
    // The other window was created later, so the framed one has to be activated explicitly for its
    // caption to start out active.
    SetForegroundWindow(framed);
    return message_loop();
  });
  start(u"frames");
  idle();
  EXPECT_EQ(pixel(0, 50), kBlack) << "border";
  EXPECT_EQ(pixel(110, 5), 0xFF000080u) << "active caption";
  EXPECT_EQ(pixel(50, 60), kWhite) << "client";

  run([&] { SetForegroundWindow(other); });
  EXPECT_EQ(pixel(110, 5), 0xFF808080u) << "inactive caption";
}

// Two windows side by side: one whose procedure returns without BeginPaint, and one that leaves
// painting to DefWindowProcW. The first leaves its area invalid, which must not turn into an
// endless run of WM_PAINT.
TEST_F(PaintTest, AProcedureThatIgnoresWmPaintIsNotAskedForeverAndDefaultPaintErasesTheBackground) {
  int ignored = 0;
  const Handler* lazy = handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PAINT) {
      ++ignored;
      return 0;
    }
    return DefWindowProcW(h, m, wp, lp);
  });
  add_program(u"lazy", [&](const std::u16string&) {
    make_window({lazy, u"Lazy", WS_VISIBLE, {0, 0, 100, 100}});
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    // A class may name a system colour instead of a brush, as the colour index plus one, so that
    // index 0 is not mistaken for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_HIGHLIGHT + 1));
    wc.lpszClassName = u"Plain";
    RegisterClassW(&wc);
    // These are x, y, width and height, unlike the rectangles of make_window(): the window spans
    // 100 to 200 across, and (150, 50) is its middle.
    CreateWindowExW(0, u"Plain", u"", WS_VISIBLE, 100, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    return message_loop();
  });
  start(u"lazy");
  idle();
  EXPECT_EQ(ignored, 1);
  EXPECT_EQ(pixel(150, 50), 0xFF000080u) << "the class brush of COLOR_HIGHLIGHT";
}

// The window is 320 wide on a 240 x 320 screen, so x = 300 is cut off at first. Turning the screen
// makes it 320 x 240 and brings that column into view.
TEST_F(PaintTest, TurningTheScreenResizesTheImageAndComposesAgain) {
  const Handler* red = painter("wide", RGB(255, 0, 0));
  add_program(u"wide", [&](const std::u16string&) {
    make_window({red, u"Wide", WS_VISIBLE, {0, 0, 320, 320}});
    return message_loop();
  });
  start(u"wide");
  idle();
  EXPECT_EQ(pixel(300, 10), 0u) << "outside the portrait screen";
  outside([&] { wm().set_orientation(true); });
  idle();
  int width = 0, height = 0;
  outside([&] {
    width = wm().screen().width();
    height = wm().screen().height();
  });
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_EQ(pixel(300, 10), kRed);
}

TEST_F(PaintTest, GetDcDrawsIntoTheWindowAndShowsOnRelease) {
  HWND w = nullptr;
  int horz = 0;
  add_program(u"direct", [&](const std::u16string&) {
    w = make_window({nullptr, u"Direct", WS_VISIBLE, {0, 0, 100, 100}});
    // Clears the pending paint, so the drawing below does not get mixed with a later WM_PAINT.
    ValidateRect(w, nullptr);
    HDC dc = GetDC(w);
    // HORZRES is the width of the screen, 240, not that of the 100 wide window the DC belongs to.
    horz = GetDeviceCaps(dc, HORZRES);
    RECT r{10, 10, 20, 20};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(w, dc);
    return message_loop();
  });
  start(u"direct");
  idle();
  EXPECT_EQ(horz, 240);
  EXPECT_EQ(pixel(15, 15), kBlack);
  EXPECT_EQ(pixel(25, 25), kBlack) << "what the window never painted shows the fresh screen's dark";
}

// An invalid window that is fully hidden by painted pixels is not asked to paint until some of it
// can show. Under the painted cover the label's count goes 0, 1, 1, 2 through the four steps.
// Under the unpainted one it goes 1, 1, 2, 2, because the label shows through and paints at each
// change.
TEST_F(PaintTest, APaintThatWouldNotShowWaitsUntilTheWindowsInFrontLetItShow) {
  struct Case {
    const char* name;
    bool cover_paints;  // a cover that paints nothing leaves the screen below showing
    bool label_waits;
  };
  const Case cases[] = {{"painted cover", true, true}, {"unpainted cover", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COLORREF label_colour = RGB(0, 0, 255);
    int label_paints = 0;
    const Handler* back = painter("back", RGB(255, 0, 0));
    // The colour is captured by reference, so the test can change what the next paint draws. A
    // pixel then tells whether the label has painted since the change.
    const Handler* hl = handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m != WM_PAINT) return DefWindowProcW(h, m, wp, lp);
      ++label_paints;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HBRUSH b = CreateSolidBrush(label_colour);
      FillRect(dc, &ps.rcPaint, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return 0;
    });
    // The second kind of cover validates its area without drawing. The class from make_window()
    // has no background brush, so BeginPaint does not fill anything either.
    const Handler* front = c.cover_paints ? painter("cover", RGB(0, 255, 0)) : handler([](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m != WM_PAINT) return DefWindowProcW(h, m, wp, lp);
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    });
    HWND dialog = nullptr, label = nullptr, cover = nullptr;
    add_program(u"clock", [&](const std::u16string&) {
      dialog = make_window({back, u"Kestrum"});
      label = make_window({hl, u"", WS_CHILD | WS_VISIBLE, {100, 280, 200, 300}, dialog});
      return message_loop();
    });
    start(u"clock");
    idle();
    // Another program in front, over the whole screen.
    add_program(u"cover", [&](const std::u16string&) {
      cover = make_window({front, u"Cover", WS_VISIBLE, {0, 0, 240, 320}});
      return message_loop();
    });
    start(u"cover");
    idle();
    // What shows at this point before the label changes. With the painted cover it must stay the
    // same while the label waits.
    const std::uint32_t under_cover = pixel(150, 290);
    label_paints = 0;

    label_colour = RGB(255, 255, 0);
    outside([&] { InvalidateRect(label, nullptr, TRUE); });
    idle();
    EXPECT_EQ(label_paints, c.label_waits ? 0 : 1);
    EXPECT_EQ(pixel(150, 290), c.cover_paints ? under_cover : 0xFFFFFF00u);

    // Moved aside, the cover shows a part of the label: it paints at once.
    run([&] { MoveWindow(cover, 0, 0, 240, 285, TRUE); });
    EXPECT_EQ(label_paints, 1);
    EXPECT_EQ(pixel(150, 290), 0xFFFFFF00u);
    // The label spans y 280 to 300 and the cover now ends at 285. So y = 290 is free while y = 282
    // is still under the cover.
    EXPECT_EQ(pixel(150, 282), c.cover_paints ? under_cover : 0xFFFFFF00u);

    // Covered again; it waits again and paints when the cover goes.
    run([&] { MoveWindow(cover, 0, 0, 240, 320, TRUE); });
    label_colour = RGB(0, 255, 255);
    outside([&] { InvalidateRect(label, nullptr, TRUE); });
    idle();
    EXPECT_EQ(label_paints, c.label_waits ? 1 : 2);
    run([&] { ShowWindow(cover, SW_HIDE); });
    EXPECT_EQ(label_paints, 2);
    EXPECT_EQ(pixel(150, 290), 0xFF00FFFFu);
    EXPECT_EQ(pixel(10, 10), kRed);
    // Both programs are still in their loops. Closing their windows keeps them from covering those
    // of the next case.
    run([&] {
      PostMessageW(cover, WM_CLOSE, 0, 0);
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
  }
}

}  // namespace
