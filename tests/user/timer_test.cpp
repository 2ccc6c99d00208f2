// Window and thread timers on device time.
#include <gtest/gtest.h>

#include "user_fixture.h"

using namespace std::chrono_literals;
using utest::Handler;
using utest::make_window;
using utest::message_loop;

namespace {

// One observed tick: the timer's id and the device time at which it was handled, which can be
// later than the time it was due.
struct Tick {
  UINT_PTR id;
  DWORD at;
  bool operator==(const Tick&) const = default;
};
// Lets a failed comparison print ids and times instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Tick& t) { return os << "{" << t.id << " @" << t.at << "}"; }

class TimerTest : public utest::UserFixture {
 protected:
  std::vector<Tick> ticks;
};

// Timer 2 ticks each 300 ms until its fifth tick at 1500 kills it. Its third, at 900, sets timer 1
// again before that was due at 1000, so timer 1 ticks at 900 + 500 = 1400 and then at 1900.
TEST_F(TimerTest, TimersTickByIdAndSettingAnIdAgainRestartsIt) {
  int second_ticks = 0;
  const Handler* h = handler([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_TIMER) return DefWindowProcW(w, m, wp, lp);
    ticks.push_back({wp, GetTickCount()});
    if (wp == 2 && ++second_ticks == 3) SetTimer(w, 1, 500, nullptr);
    if (wp == 2 && second_ticks == 5) KillTimer(w, 2);
    return 0;
  });
  add_program(u"timers", [&](const std::u16string&) {
    HWND w = make_window({h});
    SetTimer(w, 1, 1000, nullptr);
    SetTimer(w, 2, 300, nullptr);
    return message_loop();
  });
  start(u"timers");
  kernel().scheduler().advance(2000ms);

  EXPECT_EQ(ticks, (std::vector<Tick>{{2, 300}, {2, 600}, {2, 900}, {2, 1200}, {1, 1400}, {2, 1500}, {1, 1900}}));
}

// A timer with a procedure calls it from DispatchMessageW in place of the window procedure. The
// posted WM_TIMER belongs to no timer, so the function pointer in it must not be called: that
// function aborts.
TEST_F(TimerTest, TimerProceduresRunFromDispatchAndOnlyForRealTimers) {
  std::vector<Tick> window_ticks;
  const Handler* h = handler([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_TIMER) window_ticks.push_back({wp, GetTickCount()});
    return DefWindowProcW(w, m, wp, lp);
  });
  struct Seen {
    std::vector<Tick>* ticks;
    std::vector<HWND> hwnds;
    // Timer procedures get no context: they find it in a window of its own.
    static Seen& of_program() {
      return *reinterpret_cast<Seen*>(GetWindowLongW(FindWindowW(u"Context", nullptr), GWL_USERDATA));
    }
  };
  Seen s{&ticks, {}};
  UINT_PTR thread_timer = 0;
  add_program(u"procs", [&](const std::u16string&) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"Context";
    RegisterClassW(&wc);
    HWND context = CreateWindowExW(0, u"Context", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // Must be stored before the loop starts, since the timer procedures read it through
    // of_program() at their first tick.
    SetWindowLongW(context, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&s));
    HWND w = make_window({h});
    SetTimer(w, 5, 100, [](HWND hwnd, UINT msg, UINT_PTR id, DWORD) {
      if (msg == WM_TIMER) {
        Seen::of_program().ticks->push_back({id, GetTickCount()});
        Seen::of_program().hwnds.push_back(hwnd);
      }
    });
    // Without a window the id passed in is ignored and a new one is returned. Adding 1000 in the
    // log keeps this timer's ticks apart from those of timer 5.
    thread_timer = SetTimer(nullptr, 0, 250, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
      Seen::of_program().ticks->push_back({id + 1000, GetTickCount()});
      Seen::of_program().hwnds.push_back(hwnd);
      KillTimer(nullptr, id);
    });
    // A posted WM_TIMER cannot make the loop call an arbitrary function.
    PostMessageW(w, WM_TIMER, 9, reinterpret_cast<LPARAM>(+[](HWND, UINT, UINT_PTR, DWORD) { std::abort(); }));
    return message_loop();
  });
  start(u"procs");
  kernel().scheduler().advance(300ms);

  ASSERT_NE(thread_timer, 0u);
  EXPECT_EQ(ticks, (std::vector<Tick>{{5, 100}, {5, 200}, {thread_timer + 1000, 250}, {5, 300}}));
  ASSERT_EQ(s.hwnds.size(), 4u);
  EXPECT_NE(s.hwnds[0], nullptr);
  // The third tick is the thread timer's, at 250 between those at 200 and 300. It has no window to
  // report.
  EXPECT_EQ(s.hwnds[2], nullptr);
  EXPECT_TRUE(window_ticks.empty());
}

// The first tick blocks the thread from 1000 to 4500. The ticks missed meanwhile, at 2000, 3000
// and 4000, collapse into one at 4500, and the next follows a full period after that, at 5500.
TEST_F(TimerTest, ALateTimerGivesOneTickAndKeepsItsRhythm) {
  const Handler* h = handler([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_TIMER) return DefWindowProcW(w, m, wp, lp);
    ticks.push_back({wp, GetTickCount()});
    if (ticks.size() == 1) Sleep(3500);
    return 0;
  });
  add_program(u"late", [&](const std::u16string&) {
    SetTimer(make_window({h}), 1, 1000, nullptr);
    return message_loop();
  });
  start(u"late");
  kernel().scheduler().advance(6000ms);

  EXPECT_EQ(ticks, (std::vector<Tick>{{1, 1000}, {1, 4500}, {1, 5500}}));
}

// The first setting would not tick before 5000, beyond the time the test runs. At 100 the second
// thread replaces it with 1000 ms, giving 1100 and 2100. The ticks must still arrive on the thread
// that owns the window, not the one that set the timer.
TEST_F(TimerTest, AnotherThreadReArmsAWindowTimerThatTicksOnTheWindowsThread) {
  DWORD ui_thread = 0;
  std::vector<DWORD> tick_threads;
  HWND w = nullptr;
  const Handler* h = handler([&](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_TIMER) return DefWindowProcW(hw, m, wp, lp);
    ticks.push_back({wp, GetTickCount()});
    tick_threads.push_back(GetCurrentThreadId());
    return 0;
  });
  add_program(u"ui", [&](const std::u16string&) {
    ui_thread = GetCurrentThreadId();
    w = make_window({h});
    SetTimer(w, 20, 5000, nullptr);
    CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
          HWND target = *static_cast<HWND*>(p);
          Sleep(100);
          KillTimer(target, 20);
          SetTimer(target, 20, 1000, nullptr);
          return 0;
        },
        &w, 0, nullptr);
    return message_loop();
  });
  start(u"ui");
  kernel().scheduler().advance(2500ms);

  EXPECT_EQ(ticks, (std::vector<Tick>{{20, 1100}, {20, 2100}}));
  EXPECT_EQ(tick_threads, (std::vector<DWORD>{ui_thread, ui_thread}));
}

// The window destroys itself in its second tick, at 200. Time runs on to 1000 with the program
// still in its loop, so a timer that survived would have had many more chances to tick.
TEST_F(TimerTest, ADestroyedWindowsTimersStop) {
  HWND w = nullptr;
  const Handler* h = handler([&](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_TIMER) ticks.push_back({wp, GetTickCount()});
    if (m == WM_TIMER && ticks.size() == 2) DestroyWindow(hw);
    return DefWindowProcW(hw, m, wp, lp);
  });
  add_program(u"short", [&](const std::u16string&) {
    w = make_window({h});
    SetTimer(w, 3, 100, nullptr);
    return message_loop();
  });
  start(u"short");
  kernel().scheduler().advance(1000ms);
  EXPECT_EQ(ticks, (std::vector<Tick>{{3, 100}, {3, 200}}));
}

}  // namespace
