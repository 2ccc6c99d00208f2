// Taps, keys, hot keys and synthesized input.
#include <gtest/gtest.h>

#include "user_fixture.h"

using namespace std::chrono_literals;
using utest::Event;
using utest::Handler;
using utest::make_window;
using utest::message_loop;

namespace {

// Feeds taps, keys and text to the window manager from outside the programs, or through
// mouse_event and keybd_event from within one, and checks which window hears what. Handlers write
// to the shared log or to local variables of the test. Since those are captured by reference, a
// test calls idle() before it reads them, so that the programs have handled their input. Simulated
// time moves on only where a test needs a gap between taps.
class InputTest : public utest::UserFixture {
 protected:
  // Down and up go in together, and idle() then lets the handlers finish, so callers may read the
  // log at once.
  void tap(int x, int y) {
    outside([&] {
      wm().tap_down(x, y);
      wm().tap_up(x, y);
    });
    idle();
  }
  // Keeps the order of the log and repeats a name for each message it got, so a tap delivered
  // twice would show.
  std::vector<std::string> who_got(UINT message) const {
    std::vector<std::string> out;
    for (auto& e : log)
      if (e.message == message) out.push_back(e.who);
    return out;
  }
};

// A disabled top-level window (the owner of a modal dialog) drops the tap; a
// disabled child hands it to its parent.
TEST_F(InputTest, ATapGoesToTheTopmostShownEnabledWindowAndItsDeepestChild) {
  POINT child_point{};
  const Handler* child = handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONDOWN) {
      log.push_back({"child", m, 0});
      child_point = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    }
    return DefWindowProcW(h, m, wp, lp);
  });
  auto logs = [&](const char* who) { return logging(who, {WM_LBUTTONDOWN}); };
  const Handler *normal = logs("normal"), *later = logs("later"), *topmost = logs("topmost"),
                *disabled = logs("disabled"), *hidden = logs("hidden"), *off_child = logs("off-child"),
                *popup = logs("popup"), *clipped = logs("clipped");
  add_program(u"layout", [&](const std::u16string&) {
    // Taps on it do not raise it, so every case sees the same stack.
    HWND n = make_window({normal, u"normal", WS_VISIBLE, {0, 0, 240, 320}, nullptr, WS_EX_NOACTIVATE});
    // Child rectangles count from the parent's client area; `normal` sits at 0,0, so here they
    // equal screen positions.
    make_window({child, u"", WS_CHILD | WS_VISIBLE, {10, 160, 60, 190}, n});
    make_window({off_child, u"", WS_CHILD | WS_VISIBLE | WS_DISABLED, {70, 160, 120, 190}, n});
    // Made before `later`, which overlaps it, yet it stays above because it is topmost: the tap at
    // 50,50 is its own.
    make_window({topmost, u"topmost", WS_VISIBLE, {0, 0, 100, 100}, nullptr, WS_EX_TOPMOST});
    make_window({later, u"later", WS_VISIBLE, {0, 0, 150, 150}});
    make_window({disabled, u"disabled", WS_VISIBLE | WS_DISABLED, {150, 150, 240, 240}});
    make_window({hidden, u"hidden", 0, {0, 200, 100, 300}});
    HWND p = make_window({popup, u"popup", WS_VISIBLE, {160, 0, 240, 100}});
    // Larger than its popup, which is 80 by 100, so the part outside must not take taps: 170,120
    // falls through to `normal`.
    make_window({clipped, u"", WS_CHILD | WS_VISIBLE, {0, 0, 200, 200}, p});
    return message_loop();
  });
  start(u"layout");
  idle();

  struct Case {
    POINT at;
    const char* expected;
  };
  // Right and bottom edges do not belong to a window. 239,99 is the last point of the popup, which
  // ends at 240,100, while 150,10 is just past `later`, which ends at 150. The tap at 200,200 hits
  // the disabled window and reaches nobody, not even `normal` beneath it.
  const Case cases[] = {
      {{50, 50}, "topmost"},   {{120, 120}, "later"}, {{200, 200}, nullptr},  {{50, 250}, "normal"},
      {{30, 170}, "child"},    {{90, 170}, "normal"}, {{170, 50}, "clipped"},  {{170, 120}, "normal"},
      {{239, 99}, "clipped"},  {{150, 10}, "normal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tap at " << c.at.x << "," << c.at.y);
    log.clear();
    tap(c.at.x, c.at.y);
    const std::vector<std::string> expected = c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
    EXPECT_EQ(who_got(WM_LBUTTONDOWN), expected);
  }
  log.clear();
  tap(30, 170);
  // The child starts at 10,160, so a tap at 30,170 reaches it as 20,10.
  EXPECT_EQ(child_point.x, 20);
  EXPECT_EQ(child_point.y, 10);
}

TEST_F(InputTest, AHotKeyReachesOnlyTheWindowThatRegisteredIt) {
  // Starts as TRUE, so the FALSE expected below shows that the second program really tried.
  BOOL second_registration = TRUE;
  DWORD second_error = 0;
  const Handler* owner = logging("owner", {WM_HOTKEY, WM_KEYDOWN, WM_KEYUP});
  const Handler* front = logging("front", {WM_HOTKEY, WM_KEYDOWN, WM_KEYUP});
  add_program(u"owner", [&](const std::u16string&) {
    // Made without WS_VISIBLE: a window needs neither to be shown nor to have the focus to get its
    // hot key.
    HWND w = make_window({owner, u"Owner", 0});
    RegisterHotKey(w, 0xC1, MOD_WIN, 0xC1);
    return message_loop();
  });
  add_program(u"front", [&](const std::u16string&) {
    HWND w = make_window({front, u"Front"});
    // The id differs from the owner's but the key and modifier are the same, and those are what
    // clash.
    second_registration = RegisterHotKey(w, 7, MOD_WIN, 0xC1);
    second_error = GetLastError();
    return message_loop();
  });
  start(u"owner");
  idle();
  start(u"front");
  idle();
  log.clear();
  outside([&] {
    // The test presses no Windows key with it, yet the MOD_WIN registration catches the press.
    wm().press_key(0xC1);
    wm().press_key('A');
  });
  idle();

  EXPECT_FALSE(second_registration);
  EXPECT_EQ(second_error, static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
  // The hot key arrives as a single WM_HOTKEY carrying the id, with no key down or up for either
  // window. The ordinary key goes to the front window.
  EXPECT_EQ(log, (std::vector<Event>{{"owner", WM_HOTKEY, 0xC1}, {"front", WM_KEYDOWN, 'A'}, {"front", WM_KEYUP, 'A'}}));

  // Taken away from its owner, the key is an ordinary key again.
  add_program(u"taker", [&](const std::u16string&) {
    // Called by a program that never registered the key, so the removal does not depend on who
    // owns it.
    UnregisterFunc1(MOD_WIN, 0xC1);
    return 0;
  });
  start(u"taker");
  idle();
  log.clear();
  outside([&] { wm().press_key(0xC1); });
  idle();
  EXPECT_EQ(log, (std::vector<Event>{{"front", WM_KEYDOWN, 0xC1}, {"front", WM_KEYUP, 0xC1}}));
}

TEST_F(InputTest, AnEndedProgramsHotKeysAreFreeAgain) {
  BOOL later = FALSE;
  add_program(u"holder", [&](const std::u16string&) {
    HWND w = make_window({nullptr, u"Holder"});
    // Never unregistered: the end of the program has to free it, or the same registration by the
    // next program would fail.
    RegisterHotKey(w, 1, MOD_WIN, 0xC3);
    return 0;
  });
  add_program(u"next", [&](const std::u16string&) {
    HWND w = make_window({nullptr, u"Next"});
    later = RegisterHotKey(w, 1, MOD_WIN, 0xC3);
    return 0;
  });
  start(u"holder");
  idle();
  start(u"next");
  idle();
  EXPECT_TRUE(later);
}

// The gap and `dx` separate the second tap from the first in time and in pixels; `second` is the
// message that tap must produce.
struct ClickCase {
  const char* name;
  UINT class_style;
  std::chrono::milliseconds gap;
  int dx;
  UINT second;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class DoubleClick : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClick, ASecondQuickTapIsADoubleClickOnlyForClassesThatAskForIt) {
  const auto& c = GetParam();
  const Handler* h = logging("w", {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  add_program(u"clicks", [&](const std::u16string&) {
    make_window({h, u"Clicks", WS_VISIBLE, {0, 0, 240, 320}, nullptr, 0, 0, u"Clicks", c.class_style});
    return message_loop();
  });
  start(u"clicks");
  idle();
  log.clear();
  tap(100, 100);
  // Moves the simulated clock, so the 600 ms case costs no real waiting.
  kernel().scheduler().advance(c.gap);
  tap(100 + c.dx, 100);
  // Two entries, not three: a double click replaces the second button down instead of following
  // it.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(log[1].message, c.second);
}

// The first case meets all the conditions, and each of the others breaks exactly one: the class
// style, the time or the distance.
INSTANTIATE_TEST_SUITE_P(Taps, DoubleClick,
                         ::testing::Values(ClickCase{"Quick", CS_DBLCLKS, 200ms, 0, WM_LBUTTONDBLCLK},
                                           ClickCase{"NoClassStyle", 0, 200ms, 0, WM_LBUTTONDOWN},
                                           ClickCase{"TooSlow", CS_DBLCLKS, 600ms, 0, WM_LBUTTONDOWN},
                                           ClickCase{"TooFar", CS_DBLCLKS, 200ms, 10, WM_LBUTTONDOWN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, CaptureTakesTheStylusWhereverItGoesUntilReleased) {
  std::vector<POINT> ups;
  const Handler* grabber = handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONDOWN) SetCapture(h);
    if (m == WM_LBUTTONUP) {
      // Coordinates count from the window and are signed: the pen lifts at 10,20 and the window
      // starts at 100,100, which gives -90,-80. Read as an unsigned word, -90 would turn into
      // 65446.
      ups.push_back({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      // Ends the capture, which sends the WM_CAPTURECHANGED logged below.
      ReleaseCapture();
    }
    if (m == WM_CAPTURECHANGED) log.push_back({"grabber", m, 0});
    return DefWindowProcW(h, m, wp, lp);
  });
  const Handler* other = logging("other", {WM_LBUTTONDOWN, WM_LBUTTONUP});
  add_program(u"capture", [&](const std::u16string&) {
    make_window({other, u"Other", WS_VISIBLE, {0, 0, 240, 320}});
    make_window({grabber, u"Grabber", WS_VISIBLE, {100, 100, 200, 200}});
    return message_loop();
  });
  start(u"capture");
  idle();
  outside([&] { wm().tap_down(150, 150); });
  idle();
  outside([&] { wm().tap_up(10, 20); });
  idle();
  // The same point as the captured release, but with the capture gone it belongs to the window
  // lying there.
  tap(10, 20);

  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].x, -90);
  EXPECT_EQ(ups[0].y, -80);
  // `other` hears nothing of the first release although the pen was over it; both its messages
  // come from the second tap.
  EXPECT_EQ(log, (std::vector<Event>{{"grabber", WM_CAPTURECHANGED, 0}, {"other", WM_LBUTTONDOWN, MK_LBUTTON},
                                     {"other", WM_LBUTTONUP, 0}}));
}

TEST_F(InputTest, ThePowerKeyGoesToThePowerHandlerAndToNoWindow) {
  int presses = 0;
  // Installed before the program starts, since that sends the key as soon as its window is up.
  outside([&] { wm().set_power_key_handler([&] { ++presses; }); });
  const Handler* h = logging("w", {WM_KEYDOWN, WM_KEYUP});
  add_program(u"suspender", [&](const std::u16string&) {
    make_window({h, u"W"});
    keybd_event(VK_OFF, 0, KEYEVENTF_SILENT, 0);
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
    return message_loop();
  });
  start(u"suspender");
  idle();
  // Down and up together count as one press.
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(log.empty());
}

struct MouseCase {
  const char* name;
  bool landscape;
  POINT expected;
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class MouseEvent : public InputTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseEvent, TapsAtNormalisedCoordinatesOfTheCurrentOrientation) {
  const auto& c = GetParam();
  // Set before any window exists, so the tap is scaled to the size of the turned screen.
  outside([&] { wm().set_orientation(c.landscape); });
  std::vector<POINT> taps;
  POINT cursor{};
  const Handler* h = handler([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) taps.push_back({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    return DefWindowProcW(w, m, wp, lp);
  });
  add_program(u"app", [&](const std::u16string&) {
    // Large enough for either orientation and placed at 0,0, so client coordinates equal screen
    // coordinates.
    make_window({h, u"App", WS_VISIBLE, {0, 0, 320, 320}});
    return message_loop();
  });
  add_program(u"tapper", [&](const std::u16string&) {
    // Absolute positions run from 0 to 65535 across the screen. A y of 60000 is 292 on a height of
    // 320 and 219 on a height of 240, with the fraction dropped.
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 60000, 0, 0);
    GetCursorPos(&cursor);
    return 0;
  });
  start(u"app");
  idle();
  start(u"tapper");
  idle();
  // One call with both button flags gives a down and an up.
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_EQ(taps[0].x, c.expected.x);
  EXPECT_EQ(taps[0].y, c.expected.y);
  EXPECT_EQ(cursor.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(Orientations, MouseEvent,
                         ::testing::Values(MouseCase{"Portrait", false, {0, 292}},
                                           MouseCase{"Landscape", true, {0, 219}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, KeysGoToTheFocusedControlAndTranslateIntoCharacters) {
  std::u16string typed;
  HWND first = nullptr, second = nullptr;
  const Handler* edit = handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CHAR) typed += static_cast<char16_t>(wp);
    // `first` is filled in only when the form is built, so the handler must capture it by
    // reference.
    if (m == WM_CHAR) log.push_back({h == first ? "first" : "second", m, wp});
    return DefWindowProcW(h, m, wp, lp);
  });
  add_program(u"form", [&](const std::u16string&) {
    HWND dlg = make_window({nullptr, u"Form"});
    first = make_window({edit, u"", WS_CHILD | WS_VISIBLE, {0, 0, 100, 20}, dlg, 0, 1});
    second = make_window({edit, u"", WS_CHILD | WS_VISIBLE, {0, 30, 100, 50}, dlg, 0, 2});
    SetFocus(first);
    return message_loop();
  });
  start(u"form");
  idle();
  outside([&] {
    wm().key(VK_SHIFT, true);
    // Key codes name the key, not the character: 'H' gives a capital only because shift is held,
    // and 'I' after its release gives a small i.
    wm().press_key('H');
    wm().key(VK_SHIFT, false);
    wm().press_key('I');
    wm().press_key('1');
  });
  idle();
  EXPECT_EQ(typed, u"Hi1");

  // Focus moves with SetFocus in the owning thread; text typed from outside
  // arrives as characters.
  log.clear();
  const Handler* mover = handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_APP) SetFocus(second);
    return DefWindowProcW(h, m, wp, lp);
  });
  outside([&] {
    // Swaps the handler of the first control for `mover`, while the second keeps `edit` and goes
    // on logging characters.
    SetWindowLongW(first, GWL_USERDATA, reinterpret_cast<LONG_PTR>(mover));
    // Posted rather than called from here, so that SetFocus runs in the thread that owns the
    // controls.
    wm().post(first, WM_APP, 0, 0);
  });
  idle();
  outside([&] { wm().type_text(u"é!"); });
  idle();
  EXPECT_EQ(log, (std::vector<Event>{{"second", WM_CHAR, u'é'}, {"second", WM_CHAR, u'!'}}));
}

}  // namespace
