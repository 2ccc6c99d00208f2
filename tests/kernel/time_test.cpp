/*
 * Checks the conversion between calendar fields and 100 ns ticks counted from 1601, then the clock
 * and the version that a program on the device reads. The device tests set the kernel up from
 * outside, run a program that stores its answers in locals, and compare them once it has finished.
 */
#include <gtest/gtest.h>

#include "ce/kernel.h"
#include "kernel/time_convert.h"
#include "support/kernel_fixture.h"

using namespace std::chrono_literals;

namespace {

TEST(TimeConvert, KnownInstantsAndInvalidDates) {
  EXPECT_EQ(kp::kernel::to_ticks({1970, 1, 0, 1, 0, 0, 0, 0}), 116444736000000000ull);
  EXPECT_EQ(kp::kernel::to_ticks({1601, 1, 0, 1, 0, 0, 0, 0}), 0ull);
  // The third field is the day of the week, passed as 0; the 4 expected below must therefore be
  // computed from the date.
  auto st = kp::kernel::from_ticks(*kp::kernel::to_ticks({2024, 2, 0, 29, 23, 59, 58, 999}));
  ASSERT_TRUE(st);
  EXPECT_EQ(st->wYear, 2024);
  EXPECT_EQ(st->wMonth, 2);
  EXPECT_EQ(st->wDay, 29);
  EXPECT_EQ(st->wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(st->wHour, 23);
  EXPECT_EQ(st->wMilliseconds, 999);
  // In turn: 29 February outside a leap year, month 13, 31 April, hour 24, and a year before the
  // tick count begins.
  const SYSTEMTIME invalid[] = {
      {2023, 2, 0, 29, 0, 0, 0, 0}, {2024, 13, 0, 1, 0, 0, 0, 0}, {2024, 4, 0, 31, 0, 0, 0, 0},
      {2024, 1, 0, 1, 24, 0, 0, 0}, {1600, 1, 0, 1, 0, 0, 0, 0},
  };
  for (const auto& s : invalid) EXPECT_FALSE(kp::kernel::to_ticks(s)) << s.wYear << "-" << s.wMonth << "-" << s.wDay;
}

class DeviceTimeTest : public ktest::KernelFixture {};

TEST_F(DeviceTimeTest, WallClockMovesWithDeviceTimeAndFollowsSetSystemTime) {
  SYSTEMTIME before{}, after{}, local{};
  FILETIME ft{}, lft{};
  BOOL bad = TRUE;
  add_program(u"clock", [&](const std::u16string&) {
    SYSTEMTIME set{2026, 12, 0, 21, 7, 59, 30, 0};
    SetSystemTime(&set);
    GetSystemTime(&before);
    // 07:59:30 plus 45 s is 08:00:15, which carries into both minute and hour; the 120-minute
    // offset makes the local hour 10.
    Sleep(45'000);
    GetSystemTime(&after);
    GetLocalTime(&local);
    SystemTimeToFileTime(&after, &ft);
    FileTimeToLocalFileTime(&ft, &lft);
    SYSTEMTIME nonsense{2026, 2, 0, 30, 0, 0, 0, 0};
    // bad starts as TRUE, so the check also fails if the program never got this far.
    bad = SetSystemTime(&nonsense);
    return 0;
  });
  kernel().set_utc_offset_minutes(120);
  start(u"clock");
  kernel().scheduler().advance(1min);
  EXPECT_EQ(before.wMinute, 59);
  EXPECT_EQ(before.wSecond, 30);
  EXPECT_EQ(before.wDayOfWeek, 1);  // a Monday
  EXPECT_EQ(after.wHour, 8);
  EXPECT_EQ(after.wMinute, 0);
  EXPECT_EQ(after.wSecond, 15);
  EXPECT_EQ(local.wHour, 10);
  EXPECT_EQ(kp::kernel::ticks_of(lft) - kp::kernel::ticks_of(ft), 120ull * 60 * kp::kernel::kTicksPerSecond);
  EXPECT_FALSE(bad);
}

TEST_F(DeviceTimeTest, VersionIsADeviceSetting) {
  struct Case {
    const char* text;
    DWORD major, minor;
  } cases[] = {{"4.20", 4, 20}, {"4.21", 4, 21}, {"4.10", 4, 10}, {"5.1", 5, 1}};
  // Both parts are whole numbers, not a decimal fraction: "4.10" has minor version 10, not 1.
  for (const auto& c : cases) {
    auto v = kp::kernel::parse_os_version(c.text);
    ASSERT_TRUE(v) << c.text;
    kernel().set_version(*v);
    OSVERSIONINFO info{};
    BOOL ok = FALSE;
    add_program(u"ver", [&](const std::u16string&) {
      // GetVersionExW needs the size filled in before the call, since it tells which structure the
      // caller passes.
      info.dwOSVersionInfoSize = OSVERSIONINFO_DEVICE_SIZE;
      ok = GetVersionExW(&info);
      return 0;
    });
    start(u"ver");
    idle();
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.dwMajorVersion, c.major) << c.text;
    EXPECT_EQ(info.dwMinorVersion, c.minor) << c.text;
  }
  for (const char* bad : {"", "4", "4.", ".2", "x.y", "4.2.1"}) EXPECT_FALSE(kp::kernel::parse_os_version(bad)) << bad;
}

}  // namespace
