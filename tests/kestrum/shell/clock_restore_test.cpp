/*
 * Covers putting the device clock back to the time saved before a reset, from the bare text and
 * date rules up to the change of the clock itself. The rules are tested as plain functions; the
 * fixture then sets the simulated clock, runs the restore on the device and reads the clock again.
 * Clock and saved time are in UTC, while the message to the user shows local time, so the fixture
 * fixes the offset first.
 */
#include <gtest/gtest.h>

#include "ce/kernel.h"
#include "common/device_fixture.h"
#include "shell/clock_restore.h"
#include "shell/date_time_text.h"

namespace {

// The clock label's text: two digits a field, the year whole, as "%02d" and
// "%d" write them (a field past 99 keeps all its digits).
TEST(DateTimeTextTest, FieldsArePaddedAndTheYearIsWrittenWhole) {
  struct Case {
    SYSTEMTIME t;
    std::u16string text;
  };
  // SYSTEMTIME lists the weekday between month and day and ends with the milliseconds; neither
  // appears in the text. In the first case the 4 is the weekday, and the 1 after it is the day.
  const Case cases[] = {{{2026, 1, 4, 1, 0, 0, 5, 0}, u"01/01/2026 00:00:05"},
                        {{2025, 12, 3, 31, 23, 59, 59, 999}, u"12/31/2025 23:59:59"},
                        {{987, 7, 0, 9, 9, 5, 8, 0}, u"07/09/987 09:05:08"},
                        {{0, 0, 0, 0, 0, 0, 0, 0}, u"00/00/0 00:00:00"},
                        {{65535, 100, 0, 123, 7, 60, 61, 0}, u"100/123/65535 07:60:61"}};
  for (const auto& [t, text] : cases) EXPECT_EQ(DateTimeText(t), text);
}

struct BehindCase {
  WORD year, month;
  bool behind;
};

TEST(ClockIsBehind, OnlyAnEarlierMonthCounts) {
  // The year decides before the month: January 2025 is not behind December 2024 although 1 is less
  // than 12. The clock's day, 28, is past the saved 24, so November 2024 counts as behind by its
  // month alone.
  const SYSTEMTIME saved = {2024, 12, 2, 24, 18, 30, 0, 0};
  const BehindCase cases[] = {
      {2025, 1, false}, {2024, 12, false}, {2024, 11, true}, {2023, 12, true}, {2023, 1, true}, {2003, 6, true},
      {2026, 12, false},
  };
  for (const auto& c : cases) {
    const SYSTEMTIME now = {c.year, c.month, 0, 28, 23, 59, 59, 0};
    EXPECT_EQ(ClockIsBehind(now, saved), c.behind) << c.year << "/" << c.month;
  }
  // The 1st is 23 days before the saved 24th, but within the same month that does not count.
  const SYSTEMTIME sameMonthEarlierDay = {2024, 12, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(ClockIsBehind(sameMonthEarlierDay, saved));
}

class ClockRestoreTest : public ktest::KestrumDeviceFixture {
 protected:
  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    // One hour ahead of UTC, so a saved 18:30:05 must read 19:30:05 in the message.
    kernel().set_utc_offset_minutes(60);
  }
  void set_clock(const SYSTEMTIME& utc) {
    outside([&] { ASSERT_TRUE(SetSystemTime(&utc)); });
  }
  SYSTEMTIME clock() {
    SYSTEMTIME t{};
    outside([&] { GetSystemTime(&t); });
    return t;
  }
  ClockRestore restore(const ConfigRecord& config, const ResetBlock& block) {
    ClockRestore r;
    run_on_device([&] { r = RestoreClockAfterReset(config, block); });
    return r;
  }
};

TEST_F(ClockRestoreTest, AClockBehindTheLastSaveIsPutBackAndTheUserToldTheLocalTime) {
  set_clock({2003, 1, 3, 1, 12, 0, 0, 0});  // where a hard reset leaves it
  // The default record is used as it is, which has restoring switched on.
  ConfigRecord config;
  ResetBlock block;
  block.lastTime = {2024, 12, 2, 24, 18, 30, 5, 0};
  const ClockRestore r = restore(config, block);
  EXPECT_TRUE(r.attempted);
  EXPECT_TRUE(r.set);
  EXPECT_EQ(kp::text::to_utf8(r.message), "Date Seted to Last Time Reset.\n12/24/2024 19:30:05");
  // The clock is read back in UTC and must show the saved 18:30, not the 19:30 of the message.
  const SYSTEMTIME now = clock();
  EXPECT_EQ(now.wYear, 2024);
  EXPECT_EQ(now.wMonth, 12);
  EXPECT_EQ(now.wDay, 24);
  EXPECT_EQ(now.wHour, 18);
  EXPECT_EQ(now.wMinute, 30);
}

TEST_F(ClockRestoreTest, NothingHappensWhenRestoringIsOffOrTheClockIsNotBehind) {
  ResetBlock block;
  block.lastTime = {2024, 12, 2, 24, 18, 30, 5, 0};
  struct Case {
    const char* name;
    LONG restoreOn;
    SYSTEMTIME now;
  };
  // Each case has one reason to leave the clock alone. With "off" the clock is far behind and only
  // the switch prevents the change; "same month" is earlier by days only; "later" is a month
  // ahead.
  const Case cases[] = {
      {"off", 0, {2003, 1, 3, 1, 12, 0, 0, 0}},
      {"same month", 1, {2024, 12, 0, 1, 12, 0, 0, 0}},
      {"later", 1, {2025, 1, 3, 1, 12, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_clock(c.now);
    ConfigRecord config;
    config.restoreTimeAfterReset = c.restoreOn;
    const ClockRestore r = restore(config, block);
    EXPECT_FALSE(r.attempted);
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(clock().wYear, c.now.wYear);
  }
}

// Garbage in the block is no saved time: nothing to put back, nothing to say.
TEST_F(ClockRestoreTest, ASavedTimeThatIsNoDateCountsAsNone) {
  struct Case {
    const char* name;
    SYSTEMTIME saved;
  };
  // The fields are judged together, not just one by one: 30 and 2 are each in range, but there is
  // no 30 February.
  const Case cases[] = {
      {"month 13", {2024, 13, 0, 10, 12, 0, 0, 0}},
      {"all 0xFF", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {"all zero", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"30 February", {2024, 2, 0, 30, 12, 0, 0, 0}},
      {"hour 25", {2024, 12, 0, 24, 25, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_clock({2003, 1, 3, 1, 12, 0, 0, 0});
    ConfigRecord config;
    ResetBlock block;
    block.lastTime = c.saved;
    const ClockRestore r = restore(config, block);
    EXPECT_FALSE(r.attempted);
    EXPECT_TRUE(r.message.empty());
    // The clock is behind most of these values and restoring is on, so a clock still in 2003 shows
    // that the saved time itself was refused.
    EXPECT_EQ(clock().wYear, 2003);
  }
  // 29 February of a leap year is a date.
  ResetBlock leap;
  leap.lastTime = {2024, 2, 4, 29, 12, 0, 0, 0};
  EXPECT_TRUE(leap.HasSavedTime());
  // Only the year changes, and the same 29 February stops being a date.
  leap.lastTime.wYear = 2023;
  EXPECT_FALSE(leap.HasSavedTime());
}

}  // namespace
