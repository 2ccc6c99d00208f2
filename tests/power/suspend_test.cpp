// Suspend and resume: nothing runs while the clock goes on, the screen is
// dark, and the first battery reading after the resume is unknown.
#include <gtest/gtest.h>

#include "ce/aygshell.h"
#include "ce/gdi.h"
#include "ce/user.h"
#include "power_fixture.h"

using namespace std::chrono_literals;

namespace {

// Switches the simulated device off and on and checks what programs, clock, battery reading,
// screen and input do meanwhile. No test here boots the device: each registers a program, starts
// it directly and lets it settle with idle(). One press of power_button() suspends and the next
// resumes. After a resume, idle() or advance() has to follow before a program's results are read,
// since its threads have stood still.
class SuspendTest : public ptest::PowerFixture {
 public:
  // A program that counts the seconds it sees.
  void start_ticker() {
    add_program(u"ticker", [this](const std::u16string&) {
      for (;;) {
        Sleep(1000);
        ++ticks;
      }
      return 0;
    });
    ASSERT_TRUE(start(u"ticker").process);
    idle();
  }
  std::uint64_t wall() {
    std::uint64_t w = 0;
    outside([&] { w = kernel().wall_ticks(); });
    return w;
  }
  int ticks = 0;
};

TEST_F(SuspendTest, NoThreadRunsWhileSuspendedButTheClockGoesOn) {
  start_ticker();
  advance(3s);
  ASSERT_EQ(ticks, 3);
  device().power_button();
  EXPECT_TRUE(device().power().suspended());
  const auto before = wall();
  advance(60s);
  EXPECT_EQ(ticks, 3);
  // The wall clock counts 10'000'000 ticks a second, so the minute spent suspended adds
  // 600'000'000.
  EXPECT_EQ(wall() - before, 60ull * 10'000'000);
  device().power_button();
  idle();
  // The sleep that was due runs once; the missed seconds do not all come back.
  EXPECT_EQ(ticks, 4);
  advance(1s);
  EXPECT_EQ(ticks, 5);
}

TEST_F(SuspendTest, PowerOffSystemReturnsAfterTheResume) {
  DWORD before = 0, after = 0;
  bool returned = false;
  add_program(u"sleeper", [&](const std::u16string&) {
    before = GetTickCount();
    PowerOffSystem();
    after = GetTickCount();
    returned = true;
    return 0;
  });
  ASSERT_TRUE(start(u"sleeper").process);
  idle();
  EXPECT_TRUE(device().power().suspended());
  advance(5s);
  // PowerOffSystem holds its caller: the time passes, but the line after the call has not run yet.
  EXPECT_FALSE(returned);
  device().power_button();
  idle();
  EXPECT_TRUE(returned);
  // The tick count goes on during the suspend, so the 5 s spent off show up in full.
  EXPECT_EQ(after - before, 5000u);
}

// The shell's suspend command presses the power key and then calls
// PowerOffSystem: the device goes off once, and one press brings it back.
TEST_F(SuspendTest, PowerKeyThenPowerOffSystemSuspendsOnce) {
  std::vector<std::string> steps;
  add_program(u"suspender", [&](const std::u16string&) {
    keybd_event(VK_OFF, 0, 0, 0);
    steps.push_back("key down");
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
    steps.push_back("key up");
    PowerOffSystem();
    steps.push_back("after");
    return 0;
  });
  ASSERT_TRUE(start(u"suspender").process);
  idle();
  EXPECT_TRUE(device().power().suspended());
  // Both key events return to the program before the device goes off, so the two steps are
  // recorded and only "after" is missing.
  EXPECT_EQ(steps, (std::vector<std::string>{"key down", "key up"}));
  device().power_button();
  idle();
  // Had the key and the call each suspended the device, it would be off again here after this
  // single press.
  EXPECT_FALSE(device().power().suspended());
  EXPECT_EQ(steps, (std::vector<std::string>{"key down", "key up", "after"}));
}

TEST_F(SuspendTest, FirstReadingAfterTheResumeIsUnknownThenNormal) {
  struct Reading {
    BYTE flag, percent;
    // The comparison of the two vectors below needs this operator.
    bool operator==(const Reading&) const = default;
  };
  std::vector<Reading> seen;
  add_program(u"meter", [&](const std::u16string&) {
    for (;;) {
      SYSTEM_POWER_STATUS_EX s{};
      // TRUE asks for a fresh reading instead of a cached one.
      GetSystemPowerStatusEx(&s, TRUE);
      seen.push_back({s.BatteryFlag, s.BatteryLifePercent});
      Sleep(1000);
    }
    return 0;
  });
  outside([&] { device().battery().set_percent(80); });
  ASSERT_TRUE(start(u"meter").process);
  idle();
  device().power_button();
  // The meter's one-second sleep falls due during these 10 s but ends only after the resume. That
  // makes the second reading the first one after the wake-up, 255 for both values; the third
  // follows a second later and shows 80 again.
  advance(10s);
  device().power_button();
  idle();
  advance(1s);
  EXPECT_EQ(seen, (std::vector<Reading>{{BATTERY_FLAG_HIGH, 80}, {255, 255}, {BATTERY_FLAG_HIGH, 80}}));
}

TEST_F(SuspendTest, TheScreenIsDarkWhileSuspended) {
  add_program(u"white", [&](const std::u16string&) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"White";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&wc);
    CreateWindowExW(0, u"White", u"White", WS_VISIBLE | WS_POPUP, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
    return 0;
  });
  ASSERT_TRUE(start(u"white").process);
  idle();
  auto pixel = [&] {
    std::uint32_t p = 0;
    // The mask drops the top byte and leaves the colour. The point is the middle of the 240 by 320
    // window.
    outside([&] { p = device().user().pixel(120, 160) & 0xFFFFFF; });
    return p;
  };
  // The window must be seen white first, or the dark pixel below could just mean that nothing was
  // drawn.
  ASSERT_EQ(pixel(), 0xFFFFFFu);
  device().power_button();
  EXPECT_EQ(pixel(), 0u);
  device().power_button();
  idle();
  EXPECT_EQ(pixel(), 0xFFFFFFu);
}

}  // namespace

namespace {

// What each power call does besides resetting: suspend, nothing, or refuse.
TEST_F(SuspendTest, PowerCallsThatSuspendOrRefuse) {
  struct Case {
    const char* name;
    std::function<long()> call;
    long result;
    bool suspends;
  };
  const Case cases[] = {
      {"SetSystemPowerState suspend", [] { return static_cast<long>(SetSystemPowerState(nullptr, POWER_STATE_SUSPEND, 0)); },
       ERROR_SUCCESS, true},
      {"SetSystemPowerState by name", [] { return static_cast<long>(SetSystemPowerState(u"Suspend", 0, 0)); },
       ERROR_SUCCESS, true},
      {"SetSystemPowerState on", [] { return static_cast<long>(SetSystemPowerState(nullptr, POWER_STATE_ON, 0)); },
       ERROR_SUCCESS, false},
      {"SetSystemPowerState nothing", [] { return static_cast<long>(SetSystemPowerState(nullptr, 0, 0)); },
       ERROR_INVALID_PARAMETER, false},
      {"SetSystemPowerState unknown name", [] { return static_cast<long>(SetSystemPowerState(u"sideways", 0, 0)); },
       ERROR_INVALID_PARAMETER, false},
      {"ExitWindowsEx power off", [] { return static_cast<long>(ExitWindowsEx(EWX_POWEROFF, 0)); }, TRUE, true},
      {"ExitWindowsEx shut down", [] { return static_cast<long>(ExitWindowsEx(EWX_SHUTDOWN, 0)); }, FALSE, false},
      {"KernelIoControl other code",
       [] { return static_cast<long>(KernelIoControl(0x01010054, nullptr, 0, nullptr, 0, nullptr)); }, FALSE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // None of the expected results is -1, so this value means that the call has not returned yet.
    long result = -1;
    bool suspended_in_call = false;
    add_program(u"caller", [&](const std::u16string&) {
      result = c.call();
      return 0;
    });
    ASSERT_TRUE(start(u"caller").process);
    idle();
    // Read before the button press below, which would wake the device and hide that the call had
    // suspended it.
    suspended_in_call = device().power().suspended();
    if (suspended_in_call) {
      EXPECT_EQ(result, -1);  // the call returns after the resume
      device().power_button();
      idle();
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(suspended_in_call, c.suspends);
    // The device was not booted in this test, so a call that reset it would show as a count of 1.
    EXPECT_EQ(boot_count(), 0u);
  }
}

// A switched-off handheld ignores its screen: nothing tapped, moved or typed
// while suspended reaches a program after the wake-up. Only the power key
// and the application buttons wake it, and an application button then does
// its work.
TEST_F(SuspendTest, ASuspendedDeviceIgnoresTheScreenAndWakesOnlyByItsButtons) {
  std::vector<UINT> seen;
  add_program(u"pad", [&](const std::u16string&) {
    HWND w = CreateWindowExW(0, u"STATIC", u"Pad", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    RegisterHotKey(w, 0xC1, MOD_WIN, 0xC1);
    // Foreground and focus make this window the one that typed text and keys would go to, so an
    // empty list means the input was dropped and not sent elsewhere.
    SetForegroundWindow(w);
    SetFocus(w);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
      // Other messages, such as those for painting, may well arrive after a wake-up and are left
      // out of the record.
      if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP || m.message == WM_MOUSEMOVE ||
          m.message == WM_CHAR || m.message == WM_KEYDOWN || m.message == WM_HOTKEY)
        seen.push_back(m.message);
      DispatchMessageW(&m);
    }
    return 0;
  });
  ASSERT_TRUE(start(u"pad").process);
  idle();
  device().power_button();
  ASSERT_TRUE(device().power().suspended());
  // Taps, a stylus move, text and two ordinary keys all arrive while the device is off. They must
  // be dropped, not queued, since queued ones would show up after the resume.
  outside([&] {
    auto& wm = device().user();
    wm.tap_down(100, 100);
    wm.stylus_move(110, 110);
    wm.tap_up(110, 110);
    wm.type_text(u"abc");
    wm.press_key(VK_RETURN);
    wm.press_key(VK_UP);
  });
  advance(1s);
  EXPECT_TRUE(device().power().suspended()) << "neither the screen nor the d-pad wakes the device";
  device().power_button();
  advance(1s);
  EXPECT_TRUE(seen.empty()) << seen.size() << " inputs of the suspended device arrived after the wake-up";

  device().power_button();
  ASSERT_TRUE(device().power().suspended());
  outside([&] { device().user().press_key(0xC1); });
  // Checked before any time passes: the button press itself has to wake the device.
  EXPECT_FALSE(device().power().suspended()) << "an application button wakes the device";
  advance(1s);
  // The button arrives as its hot key alone, without a WM_KEYDOWN, and nothing from the earlier
  // suspend turns up late.
  EXPECT_EQ(seen, std::vector<UINT>{WM_HOTKEY});
}

}  // namespace
