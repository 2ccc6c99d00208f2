// The battery as programs read it: flags from charge and AC, charge over
// device time, and the unknown reading after a resume.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "ce/kernel.h"
#include "ce/power.h"
#include "power/battery.h"
#include "support/kernel_fixture.h"

using namespace std::chrono_literals;
using kp::power::Battery;

namespace {

// Checks the battery from two sides: through its own setters and peek(), and through the power
// calls that programs make. The asserts pin the byte offsets of the status structures, since a
// program reads the fields by position. control() changes the battery from outside the programs
// and advance() moves the device clock. Programs take readings between calls to Sleep, so whether
// a change comes before or after a clock step decides which reading shows it.
static_assert(offsetof(SYSTEM_POWER_STATUS_EX, BatteryLifePercent) == 2);
static_assert(offsetof(SYSTEM_POWER_STATUS_EX, BatteryLifeTime) == 4);
static_assert(offsetof(SYSTEM_POWER_STATUS_EX, BatteryFullLifeTime) == 8);
static_assert(offsetof(SYSTEM_POWER_STATUS_EX, BackupBatteryFlag) == 13);
static_assert(offsetof(SYSTEM_POWER_STATUS_EX, BackupBatteryLifePercent) == 14);
static_assert(offsetof(SYSTEM_POWER_STATUS_EX, BackupBatteryLifeTime) == 16);
static_assert(offsetof(SYSTEM_POWER_STATUS_EX, BackupBatteryFullLifeTime) == 20);
static_assert(offsetof(SYSTEM_POWER_STATUS_EX2, BatteryVoltage) == 24);
static_assert(offsetof(SYSTEM_POWER_STATUS_EX2, BatteryChemistry) == 52);

class BatteryTest : public ktest::KernelFixture {
 public:
  void SetUp() override {
    KernelFixture::SetUp();
    battery_ = std::make_unique<Battery>(kernel());
  }
  void TearDown() override {
    // The order matters: programs that may still read the battery end first, then the battery
    // goes, and last the kernel it was built on.
    kernel().terminate_all();
    battery_.reset();
    KernelFixture::TearDown();
  }
  Battery& battery() { return *battery_; }
  // Acts on the battery as the emulator does.
  void control(const std::function<void(Battery&)>& fn) {
    outside([&] { fn(battery()); });
  }

  std::unique_ptr<Battery> battery_;
};

// The fields follow the first three bytes of SYSTEM_POWER_STATUS_EX: AC line, flag and percentage.
// The defaulted comparison lets whole vectors of readings be compared.
struct Reading {
  BYTE ac, flag, percent;
  bool operator==(const Reading&) const = default;
};

TEST_F(BatteryTest, FlagFromChargeAndAcLine) {
  struct Case {
    std::optional<int> percent;
    BYTE ac;
    BYTE flag;
  };
  // On battery, 34 and above is high, 6 to 33 is low, and 5 or less is critical. An online AC line
  // turns this into charging, even at 5, until 100 reads as high again. Backup or unknown power
  // follows the battery rule, and an unknown percentage makes the flag unknown whatever the line
  // is.
  const Case cases[] = {
      {100, AC_LINE_OFFLINE, BATTERY_FLAG_HIGH},      {34, AC_LINE_OFFLINE, BATTERY_FLAG_HIGH},
      {33, AC_LINE_OFFLINE, BATTERY_FLAG_LOW},        {6, AC_LINE_OFFLINE, BATTERY_FLAG_LOW},
      {5, AC_LINE_OFFLINE, BATTERY_FLAG_CRITICAL},    {0, AC_LINE_OFFLINE, BATTERY_FLAG_CRITICAL},
      {99, AC_LINE_ONLINE, BATTERY_FLAG_CHARGING},    {5, AC_LINE_ONLINE, BATTERY_FLAG_CHARGING},
      {100, AC_LINE_ONLINE, BATTERY_FLAG_HIGH},       {50, AC_LINE_BACKUP_POWER, BATTERY_FLAG_HIGH},
      {3, AC_LINE_BACKUP_POWER, BATTERY_FLAG_CRITICAL}, {50, AC_LINE_UNKNOWN, BATTERY_FLAG_HIGH},
      {std::nullopt, AC_LINE_OFFLINE, BATTERY_FLAG_UNKNOWN}, {std::nullopt, AC_LINE_ONLINE, BATTERY_FLAG_UNKNOWN},
  };
  std::vector<Reading> seen;
  add_program(u"meter", [&](const std::u16string&) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      // Sleeping before the reading keeps the two loops in step: case i is set, the clock moves
      // one second, and the program wakes and takes reading i. Reading first would record the
      // state before any case was set.
      Sleep(1000);
      SYSTEM_POWER_STATUS_EX s{};
      GetSystemPowerStatusEx(&s, TRUE);
      seen.push_back({s.ACLineStatus, s.BatteryFlag, s.BatteryLifePercent});
    }
    return 0;
  });
  start(u"meter");
  // Lets the program reach its first Sleep before the clock starts to move.
  idle();
  for (const auto& c : cases) {
    control([&](Battery& b) {
      ASSERT_TRUE(b.set_percent(c.percent));
      ASSERT_TRUE(b.set_ac(c.ac));
    });
    kernel().scheduler().advance(1s);
  }
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const BYTE percent = c.percent ? static_cast<BYTE>(*c.percent) : BATTERY_PERCENTAGE_UNKNOWN;
    EXPECT_EQ(seen[i], (Reading{c.ac, c.flag, percent}))
        << "percent " << (c.percent ? *c.percent : -1) << ", AC " << int{c.ac};
  }
}

TEST_F(BatteryTest, ForcedFlagAndMissingBattery) {
  control([](Battery& b) {
    b.set_percent(80);
    b.force_flag(BATTERY_FLAG_CHARGING | BATTERY_FLAG_HIGH);
    // The forced value is reported as given: 8 for charging plus 1 for high is 9, a pair that the
    // charge rule does not produce.
    EXPECT_EQ(b.peek().flag, 9);
    b.force_flag(std::nullopt);
    EXPECT_EQ(b.peek().flag, BATTERY_FLAG_HIGH);
    // Taking the battery out hides the charge but does not lose it; 80 is back once it is present
    // again.
    b.set_present(false);
    EXPECT_EQ(b.peek().flag, BATTERY_FLAG_NO_BATTERY);
    EXPECT_EQ(b.peek().percent, BATTERY_PERCENTAGE_UNKNOWN);
    b.set_present(true);
    EXPECT_EQ(b.peek().percent, 80);
  });
}

TEST_F(BatteryTest, RejectsValuesOutOfRange) {
  control([](Battery& b) {
    EXPECT_FALSE(b.set_percent(101));
    EXPECT_FALSE(b.set_percent(-1));
    EXPECT_FALSE(b.set_ac(3));
    EXPECT_FALSE(b.set_drain_rate(-0.5));
    EXPECT_FALSE(b.set_charge_rate(1e9));
    EXPECT_FALSE(b.set_backup_percent(200));
    // Refused values change nothing, so the battery still shows the 100 percent and offline line
    // it began with.
    EXPECT_EQ(b.peek().percent, 100);
    EXPECT_EQ(b.ac_line(), AC_LINE_OFFLINE);
  });
}

// The charge is a function of device time: it drains on battery, charges
// on external power, and stays within 0..100.
TEST_F(BatteryTest, ChargeFollowsDeviceTime) {
  auto percent = [&] {
    int p = -1;
    control([&](Battery& b) { p = b.peek().percent; });
    return p;
  };
  // The rates are in percent per minute: draining takes 10 minutes for 10 percent, charging takes
  // 5.
  control([](Battery& b) {
    b.set_drain_rate(1.0);
    b.set_charge_rate(2.0);
    b.set_percent(50);
  });
  // The level set is the level read: draining starts from it.
  kernel().scheduler().advance(1s);
  EXPECT_EQ(percent(), 50);
  // One second has gone already, so this completes ten minutes: 50 - 10 = 40.
  kernel().scheduler().advance(10min - 1s);
  EXPECT_EQ(percent(), 40);
  control([](Battery& b) {
    const auto r = b.peek();
    EXPECT_EQ(r.flag, BATTERY_FLAG_HIGH);
    // Times are in seconds. At 1 percent a minute, 40 percent lasts 40 minutes, or 2400 seconds,
    // and a full battery 6000.
    EXPECT_EQ(r.life_time, 40u * 60u);
    EXPECT_EQ(r.full_life_time, 100u * 60u);
    EXPECT_LT(r.current_ma, 0);
  });
  kernel().scheduler().advance(30s);
  EXPECT_EQ(percent(), 40);  // 39.5 shows as 40 until a whole percent has gone
  control([](Battery& b) { b.set_ac(AC_LINE_ONLINE); });
  kernel().scheduler().advance(5min);
  EXPECT_EQ(percent(), 50);  // 39.5 + 10
  control([](Battery& b) {
    EXPECT_EQ(b.peek().flag, BATTERY_FLAG_CHARGING);
    EXPECT_EQ(b.peek().life_time, BATTERY_LIFE_UNKNOWN);
    EXPECT_GT(b.peek().current_ma, 0);
  });
  // An hour at 2 percent a minute would add 120, but the charge stops at 100 and the flag turns
  // from charging to high.
  kernel().scheduler().advance(1h);
  EXPECT_EQ(percent(), 100);
  control([](Battery& b) { EXPECT_EQ(b.peek().flag, BATTERY_FLAG_HIGH); });
  control([](Battery& b) { b.set_ac(AC_LINE_BACKUP_POWER); });
  // An hour of draining would leave 40, so the 100 read below shows that backup power does not
  // drain the battery.
  kernel().scheduler().advance(1h);
  EXPECT_EQ(percent(), 100);
  control([](Battery& b) { b.set_ac(AC_LINE_OFFLINE); });
  // 100 - 96 = 4, which is inside the critical range of 5 and below.
  kernel().scheduler().advance(96min);
  EXPECT_EQ(percent(), 4);
  control([](Battery& b) { EXPECT_EQ(b.peek().flag, BATTERY_FLAG_CRITICAL); });
  // Another 60 percent would go below zero; the charge stops at 0.
  kernel().scheduler().advance(1h);
  EXPECT_EQ(percent(), 0);
}

// After a resume, every process that reads the battery gets one reading with
// flag and percentage unknown, then normal readings again.
TEST_F(BatteryTest, FirstReadingAfterResumeIsUnknown) {
  control([](Battery& b) { b.set_percent(85); });
  std::vector<Reading> shell, bar;
  // Makes a program that writes to the vector it is given, so that two processes run the same code
  // and keep their readings apart.
  auto meter = [](std::vector<Reading>* out) {
    return [out](const std::u16string&) {
      for (int i = 0; i < 4; ++i) {
        SYSTEM_POWER_STATUS_EX s{};
        if (!GetSystemPowerStatusEx(&s, TRUE)) return 1;
        out->push_back({s.ACLineStatus, s.BatteryFlag, s.BatteryLifePercent});
        Sleep(1000);
      }
      return 0;
    };
  };
  add_program(u"shell", meter(&shell));
  add_program(u"bar", meter(&bar));
  start(u"shell");
  start(u"bar");
  idle();
  control([](Battery& b) {
    // Both programs have taken their first reading and are asleep at this point, so the unknown
    // one must be their second.
    b.note_resumed();
    // The emulator's display takes nothing away from the programs.
    EXPECT_EQ(b.peek().percent, 85);
  });
  // Readings fall at 0, 1, 2 and 3 seconds, so this step completes all four. Each process gets an
  // unknown reading of its own; one of them reading first does not use it up for the other.
  kernel().scheduler().advance(3s);
  const Reading normal{AC_LINE_OFFLINE, BATTERY_FLAG_HIGH, 85};
  const Reading unknown{AC_LINE_OFFLINE, BATTERY_FLAG_UNKNOWN, BATTERY_PERCENTAGE_UNKNOWN};
  const std::vector<Reading> expected{normal, unknown, normal, normal};
  EXPECT_EQ(shell, expected);
  EXPECT_EQ(bar, expected);
}

TEST_F(BatteryTest, ApiRejectsBadArguments) {
  BOOL ex = TRUE;
  DWORD ex2_null = 1, ex2_short = 0, ex2_full = 0;
  DWORD error = 0;
  SYSTEM_POWER_STATUS_EX2 full{};
  BYTE head[3] = {};
  add_program(u"caller", [&](const std::u16string&) {
    ex = GetSystemPowerStatusEx(nullptr, TRUE);
    error = GetLastError();
    ex2_null = GetSystemPowerStatusEx2(nullptr, sizeof full, TRUE);
    // A short buffer is no error: the call fills the 3 bytes there are, which hold the AC line,
    // flag and percentage, and returns 3. A null pointer returns 0.
    ex2_short = GetSystemPowerStatusEx2(reinterpret_cast<PSYSTEM_POWER_STATUS_EX2>(head), sizeof head, TRUE);
    ex2_full = GetSystemPowerStatusEx2(&full, sizeof full, FALSE);
    return 0;
  });
  control([](Battery& b) {
    b.set_percent(70);
    b.set_ac(AC_LINE_ONLINE);
  });
  start(u"caller");
  idle();
  EXPECT_EQ(ex, FALSE);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ex2_null, 0u);
  EXPECT_EQ(ex2_short, 3u);
  EXPECT_EQ(head[0], AC_LINE_ONLINE);
  EXPECT_EQ(head[1], BATTERY_FLAG_CHARGING);
  EXPECT_EQ(head[2], 70);
  EXPECT_EQ(ex2_full, sizeof full);
  EXPECT_EQ(full.BatteryLifePercent, 70);
  EXPECT_EQ(full.BatteryChemistry, BATTERY_CHEMISTRY_LION);
  // The voltage follows the charge, 3600 millivolts plus 6 for each percent: 3600 + 420 = 4020 at
  // 70 percent.
  EXPECT_EQ(full.BatteryVoltage, 3600u + 6u * 70u);
}

}  // namespace
