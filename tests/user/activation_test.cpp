// Foreground changes: who hears what, in which order.
#include <gtest/gtest.h>

#include "user_fixture.h"

using utest::Event;
using utest::make_window;
using utest::message_loop;
using kp::user::Messenger;

namespace {

// Small programs run on the test kernel, open windows whose handlers write to a shared log, and
// change the foreground by call, by tap, by hiding or by ending. The tests then compare the log
// and the window list with the expected order. Programs are started one after another with idle()
// between them, so that the earlier one has its window up before the next begins. Where a program
// sleeps or hangs, the test moves the scheduler's clock on itself.
class ActivationTest : public utest::UserFixture {
 protected:
  const std::vector<UINT> watched{WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};
};

// Decides which way the foreground passes from A to B: a call in the thread that owns both
// windows, a call from B's own program, or a stylus tap that no program asked for.
enum class Changer { SameThread, OtherProgram, TapFromOutside };

struct ForegroundCase {
  const char* name;
  Changer changer;
  std::vector<Event> expected;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const ForegroundCase& c, std::ostream* os) { *os << c.name; }

class ForegroundOrder : public ActivationTest, public ::testing::WithParamInterface<ForegroundCase> {};

TEST_P(ForegroundOrder, OldWindowHearsFirstThenTheNewOne) {
  const auto& c = GetParam();
  HWND b = nullptr;
  const utest::Handler* ha = logging("A", watched);
  const utest::Handler* hb = logging("B", watched);
  if (c.changer == Changer::SameThread) {
    add_program(u"both", [&](const std::u16string&) {
      make_window({ha, u"A"});
      b = make_window({hb, u"B", 0, {0, 0, 100, 100}});
      // Shows B without activating it, so A is still in front and the call below is what makes the
      // change.
      ShowWindow(b, SW_SHOWNA);
      // Drops what creating and showing the windows logged; the expected lists begin with the
      // change itself.
      log.clear();
      SetForegroundWindow(b);
      return message_loop();
    });
    start(u"both");
  } else {
    add_program(u"first", [&](const std::u16string&) {
      make_window({ha, u"A"});
      return message_loop();
    });
    add_program(u"second", [&](const std::u16string&) {
      b = make_window({hb, u"B", 0, {0, 0, 100, 100}});
      ShowWindow(b, SW_SHOWNA);
      if (c.changer == Changer::OtherProgram) {
        // Cleared inside the program, directly before the call, because the messages follow from
        // it before the test gets control back.
        log.clear();
        SetForegroundWindow(b);
      }
      return message_loop();
    });
    start(u"first");
    // Lets A come up and take the front before the second program exists.
    idle();
    start(u"second");
    idle();
    if (c.changer == Changer::TapFromOutside) {
      log.clear();
      outside([&] {
        // The point lies inside B, which covers 0 to 100 both ways and was shown above.
        wm().tap_down(50, 50);
        wm().tap_up(50, 50);
      });
    }
  }
  idle();

  EXPECT_EQ(log, c.expected);
  outside([&] {
    auto top = wm().windows();
    ASSERT_FALSE(top.empty());
    // The order of messages is not enough: B must also be first in the window list and hold both
    // foreground and focus.
    EXPECT_EQ(top.front().handle, b);
    EXPECT_TRUE(top.front().foreground);
    EXPECT_TRUE(top.front().focused);
  });
}

// Within one thread both windows hear of the activation before the focus moves. Between two
// programs A hears everything, its loss of focus included, before B hears anything. A tap keeps
// that second order but reports WA_CLICKACTIVE instead of WA_ACTIVE.
INSTANTIATE_TEST_SUITE_P(
    Changes, ForegroundOrder,
    ::testing::Values(
        ForegroundCase{"SameThread",
                       Changer::SameThread,
                       {{"A", WM_ACTIVATE, WA_INACTIVE},
                        {"B", WM_ACTIVATE, WA_ACTIVE},
                        {"A", WM_KILLFOCUS, 0},
                        {"B", WM_SETFOCUS, 0}}},
        ForegroundCase{"OtherProgram",
                       Changer::OtherProgram,
                       {{"A", WM_ACTIVATE, WA_INACTIVE},
                        {"A", WM_KILLFOCUS, 0},
                        {"B", WM_ACTIVATE, WA_ACTIVE},
                        {"B", WM_SETFOCUS, 0}}},
        ForegroundCase{"TapFromOutside",
                       Changer::TapFromOutside,
                       {{"A", WM_ACTIVATE, WA_INACTIVE},
                        {"A", WM_KILLFOCUS, 0},
                        {"B", WM_ACTIVATE, WA_CLICKACTIVE},
                        {"B", WM_SETFOCUS, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivationTest, TheForegroundChangesAtOnceForTheCaller) {
  HWND seen = nullptr, mine = nullptr;
  add_program(u"other", [&](const std::u16string&) {
    make_window({nullptr, u"Other"});
    return message_loop();
  });
  add_program(u"caller", [&](const std::u16string&) {
    mine = make_window({nullptr, u"Mine", 0});
    // Gives the front away and takes it back with no message read in between, so the answer below
    // cannot depend on the other program having handled its activation.
    SetForegroundWindow(FindWindowW(nullptr, u"Other"));
    SetForegroundWindow(mine);
    seen = GetForegroundWindow();
    return message_loop();
  });
  // Must run first, or FindWindowW would not find its window.
  start(u"other");
  idle();
  start(u"caller");
  idle();
  EXPECT_EQ(seen, mine);
}

TEST_F(ActivationTest, HidingOrDestroyingTheFrontWindowActivatesTheNextVisibleOne) {
  HWND back = nullptr, middle = nullptr, front = nullptr;
  HWND after_hide = nullptr, after_destroy = nullptr;
  const utest::Handler* hb = logging("back", {WM_ACTIVATE});
  const utest::Handler* hm = logging("middle", {WM_ACTIVATE});
  const utest::Handler* hf = logging("front", {WM_ACTIVATE});
  add_program(u"stack", [&](const std::u16string&) {
    back = make_window({hb, u"back"});
    middle = make_window({hm, u"middle"});
    front = make_window({hf, u"front"});
    // Each new window took the front from the one before; those messages are not what is tested.
    log.clear();
    ShowWindow(front, SW_HIDE);
    // Read directly after the call, before the message loop runs: the next window must already be
    // in front.
    after_hide = GetForegroundWindow();
    // The front window is hidden by now and the middle one is active, so this leaves only the back
    // window to take over.
    DestroyWindow(middle);
    after_destroy = GetForegroundWindow();
    return message_loop();
  });
  start(u"stack");
  idle();

  EXPECT_EQ(after_hide, middle);
  EXPECT_EQ(after_destroy, back);
  // Both changes have the same shape: the window that goes hears WA_INACTIVE, then its successor
  // hears WA_ACTIVE. The middle window still hears its loss although it is being destroyed.
  EXPECT_EQ(log, (std::vector<Event>{{"front", WM_ACTIVATE, WA_INACTIVE},
                                     {"middle", WM_ACTIVATE, WA_ACTIVE},
                                     {"middle", WM_ACTIVATE, WA_INACTIVE},
                                     {"back", WM_ACTIVATE, WA_ACTIVE}}));
}

// A topmost strip that was never in front (the bar over the task bar) does
// not take the front from the window below the one that closes; it takes it
// only when no other window is left.
TEST_F(ActivationTest, TheWindowBelowTheClosingOneTakesTheFrontBeforeATopmostOneAbove) {
  HWND below = nullptr, strip = nullptr, after_front = nullptr, after_below = nullptr;
  add_program(u"stack", [&](const std::u16string&) {
    below = make_window({nullptr, u"below"});
    strip = make_window({nullptr, u"strip", 0, {0, 0, 240, 26}, nullptr, WS_EX_TOPMOST});
    // Shown without activation, so the strip is above the others but has never been in front.
    ShowWindow(strip, SW_SHOWNA);
    const HWND front = make_window({nullptr, u"front"});
    // Picking simply the highest visible window would give the strip here; `below` is expected.
    DestroyWindow(front);
    after_front = GetForegroundWindow();
    // Now the strip is the last window left, and it does take the front.
    DestroyWindow(below);
    after_below = GetForegroundWindow();
    return message_loop();
  });
  start(u"stack");
  idle();

  EXPECT_EQ(after_front, below);
  EXPECT_EQ(after_below, strip);
}

TEST_F(ActivationTest, AnEndingProgramHandsTheForegroundOnWithoutHearingOfIt) {
  const utest::Handler* hs = logging("stays", {WM_ACTIVATE});
  const utest::Handler* hg = logging("goes", {WM_ACTIVATE});
  add_program(u"stays", [&](const std::u16string&) {
    make_window({hs, u"Stays"});
    return message_loop();
  });
  add_program(u"goes", [&](const std::u16string&) {
    make_window({hg, u"Goes"});
    // Keeps the program alive, and its window in front, until the test moves the clock past 100
    // ms. It then returns without destroying the window.
    Sleep(100);
    return 0;
  });
  start(u"stays");
  idle();
  start(u"goes");
  idle();
  // Removes the activations from the two starts, so what remains comes from the program's end.
  log.clear();
  kernel().scheduler().advance(std::chrono::milliseconds(200));

  // One event only: "goes" gets no WA_INACTIVE, for its thread is no longer there to handle it.
  EXPECT_EQ(log, (std::vector<Event>{{"stays", WM_ACTIVATE, WA_ACTIVE}}));
  outside([&] { EXPECT_EQ(wm().windows().front().title, u"Stays"); });
  outside([&] { EXPECT_TRUE(wm().windows().front().foreground); });
}

TEST_F(ActivationTest, AFrontProgramThatNeverReadsItsQueueHoldsTheNextActivationBackOnlyBriefly) {
  const utest::Handler* hn = logging("next", {WM_ACTIVATE});
  add_program(u"hung", [&](const std::u16string&) {
    make_window({nullptr, u"Hung"});
    // The thread never gets to a message loop, so the news that its window lost the front stays
    // undelivered.
    Sleep(INFINITE);
    return 0;
  });
  add_program(u"next", [&](const std::u16string&) {
    make_window({hn, u"Next"});
    return message_loop();
  });
  start(u"hung");
  idle();
  start(u"next");
  idle();
  EXPECT_TRUE(log.empty()) << "the hung window has not yet heard that it lost the foreground";
  // Once this much time has passed, the activation of the next window no longer waits for the hung
  // one.
  kernel().scheduler().advance(std::chrono::milliseconds(Messenger::kStepPatienceMs));
  EXPECT_EQ(log, (std::vector<Event>{{"next", WM_ACTIVATE, WA_ACTIVE}}));
}

TEST_F(ActivationTest, SetActiveWindowWorksOnlyForTheCallersOwnWindows) {
  // Starts as a value that is not null, so the null expected below must have come from
  // SetActiveWindow.
  HWND other_result = reinterpret_cast<HWND>(1), own_result = nullptr, own = nullptr, other = nullptr;
  add_program(u"elsewhere", [&](const std::u16string&) {
    other = make_window({nullptr, u"Elsewhere"});
    return message_loop();
  });
  add_program(u"activator", [&](const std::u16string&) {
    own = make_window({nullptr, u"Own"});
    // Puts another program in front, so that neither call below finds the caller's own window
    // active.
    SetForegroundWindow(other);
    other_result = SetActiveWindow(other);
    own_result = SetActiveWindow(own);
    return message_loop();
  });
  start(u"elsewhere");
  idle();
  start(u"activator");
  idle();

  EXPECT_EQ(other_result, nullptr);
  EXPECT_EQ(own_result, nullptr) << "the window in front belonged to another program";
  // The null above was no refusal: it says there was no earlier active window of the caller's, and
  // `own` did come to the front.
  outside([&] { EXPECT_EQ(wm().windows().front().handle, own); });
}

// The window losing the front tells the new one so from its WM_ACTIVATE and
// waits for the answer, as the launcher tells its bar. The new window's own
// activation waits for that handler to end, yet the message must get through
// at once; meanwhile the old window, invalidated from a third program, paints
// in the same instant rather than when some later message wakes its thread.
TEST_F(ActivationTest, ASendFromTheLosingWindowsHandlerIsAnsweredAndItsPaintFollowsAtOnce) {
  HWND a = nullptr, b = nullptr;
  int a_paints = 0;
  const utest::Handler* ha = logging("A", {WM_ACTIVATE}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The high word of wParam carries the minimized state, so only the low word is compared.
    if (m == WM_ACTIVATE && LOWORD(wp) == WA_INACTIVE) {
      // Blocks A's thread inside its handler until B has answered. If B could not take messages
      // while its own activation is pending, the two would wait for each other.
      const LRESULT answer = SendMessageW(b, WM_APP, 7, 0);
      log.push_back({"A", WM_APP, static_cast<WPARAM>(answer)});
    }
    if (m == WM_PAINT) {
      ++a_paints;
      PAINTSTRUCT ps;
      // BeginPaint validates the window; without it WM_PAINT would come again and again and the
      // count would mean nothing.
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    return DefWindowProcW(h, m, wp, lp);
  });
  const utest::Handler* hb = logging("B", {WM_ACTIVATE, WM_APP}, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The 70 travels back as the result of SendMessageW and is logged by A, which shows that the
    // answer itself arrived.
    return m == WM_APP ? 70 : DefWindowProcW(h, m, wp, lp);
  });
  add_program(u"first", [&](const std::u16string&) {
    a = make_window({ha, u"A"});
    return message_loop();
  });
  add_program(u"second", [&](const std::u16string&) {
    b = make_window({hb, u"B", 0, {0, 0, 100, 100}});
    ShowWindow(b, SW_SHOWNA);
    return message_loop();
  });
  start(u"first");
  idle();
  start(u"second");
  idle();
  const std::int64_t before = kernel().now_ns();
  // Windows also paint when they first appear, so only the difference from here on counts.
  const int painted_before = a_paints;
  log.clear();
  outside([&] {
    wm().tap_down(50, 50);
    wm().tap_up(50, 50);
  });
  idle();
  add_program(u"third", [&](const std::u16string&) {
    RedrawWindow(a, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    return 0;
  });
  start(u"third");
  idle();

  // The clock stands where it stood, so no step was rescued by a timeout such as the one in the
  // hung program test.
  EXPECT_EQ(kernel().now_ns(), before) << "nothing waited for time to pass";
  EXPECT_EQ(events_of("A"), (std::vector<Event>{{"A", WM_ACTIVATE, WA_INACTIVE}, {"A", WM_APP, 70}}));
  // B answers the message first and hears of its own activation afterwards.
  EXPECT_EQ(events_of("B"), (std::vector<Event>{{"B", WM_APP, 7}, {"B", WM_ACTIVATE, WA_CLICKACTIVE}}));
  EXPECT_EQ(a_paints, painted_before + 1);
}

}  // namespace

// A program in the background that shows its window again leaves the front
// where it is; the window's first show, or a program already in front, takes
// it.
TEST_F(ActivationTest, ShowingAgainFromTheBackgroundDoesNotTakeTheFront) {
  HWND strip = nullptr, front = nullptr;
  HWND after_first_show = nullptr, after_background_show = nullptr, after_front_show = nullptr;
  add_program(u"front", [&](const std::u16string&) {
    front = make_window({nullptr, u"Front"});
    return message_loop();
  });
  add_program(u"strip", [&](const std::u16string&) {
    strip = make_window({nullptr, u"Strip", 0, {0, 0, 240, 26}});
    ShowWindow(strip, SW_SHOW);
    after_first_show = GetForegroundWindow();
    ShowWindow(strip, SW_HIDE);
    // Another program comes to the front meanwhile.
    Sleep(100);
    ShowWindow(strip, SW_SHOW);
    after_background_show = GetForegroundWindow();
    ShowWindow(strip, SW_HIDE);
    // Its own new window takes the front; then the strip may too.
    make_window({nullptr, u"Panel", WS_VISIBLE, {0, 100, 240, 200}});
    ShowWindow(strip, SW_SHOW);
    after_front_show = GetForegroundWindow();
    return message_loop();
  });
  // Started first, so its window can take the front on its first show; the other program comes up
  // while this one sleeps.
  start(u"strip");
  idle();
  start(u"front");
  idle();
  // Past the 100 ms sleep, so the rest of the strip's program runs.
  kernel_->scheduler().advance(std::chrono::milliseconds(200));
  // Without these two checks, programs that never ran would leave nulls that compare equal.
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(after_first_show, strip);
  EXPECT_EQ(after_background_show, front);
  EXPECT_EQ(after_front_show, strip);
}
