// The battery monitor on the simulated device: the battery label and icon
// for each power state, the power events, the warning and full-charge
// sounds, the shutdown at low charge, the wake-up and cradle-bound reports.
#include <gtest/gtest.h>

#include <optional>

#include "ce/power.h"
#include "common/config_record.h"
#include "net/network.h"
#include "power/battery.h"
#include "power/power_manager.h"
#include "resources/resource_ids.h"
#include "admin/admin_fixture.h"

using namespace std::chrono_literals;

namespace {

// Reads the monitor's effects from outside the launcher: the label's text, the pixels on the
// screen, the sound history and the connection log. Readings change on the launcher's one-second
// tick, so the tests set a power state and then advance the device time before they look.
class BatteryMonitorTest : public ktest::AdminFixture {
 protected:
  std::u16string label() { return info(control(launcher(), IDC_BATTERY_TEXT))->title; }

  // What the battery button shows: its pixels on the screen.
  std::vector<std::uint32_t> battery_icon() {
    // The rectangle is used as screen coordinates, so the button must not be covered while its
    // pixels are read. The mask drops the top byte and leaves the colour alone to be compared.
    const RECT r = info(control(launcher(), IDC_BATTERY_BUTTON))->rect;
    std::vector<std::uint32_t> pixels;
    outside([&] {
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(device().user().pixel(x, y) & 0xFFFFFF);
    });
    return pixels;
  }

  // Counts the whole history since the device started, so a test compares running totals and not
  // the sounds of its last step.
  int played(const std::u16string& file) {
    int n = 0;
    outside([&] {
      for (const auto& s : device().sound().history()) n += s.file == root + u"\\kvo\\" + file;
    });
    return n;
  }
  void put_sounds() {
    for (const char16_t* name : {u"bil.wav", u"bfc.wav"}) put(root + u"\\kvo\\" + name, "RIFF");
  }
  // Counts connection attempts whatever their outcome, so a report that retries adds more than
  // one.
  std::size_t reports() {
    std::size_t n = 0;
    outside([&] { n = device().network().connection_log().records().size(); });
    return n;
  }
};

TEST_F(BatteryMonitorTest, TheLabelShowsThePowerStateAndTheChargeOnItsSecondAndThirdLines) {
  start_in_front();
  struct Case {
    BYTE ac;
    std::optional<int> percent;
    std::optional<BYTE> flag;  // forced; none: the battery's own
    std::u16string shown;
  };
  // The text starts with a line break, which leaves the first line empty. Without a forced flag
  // the charge picks the word on battery, as 85 gives HIGH, 20 LOW and 4 CRITIC, while on external
  // power 50 gives CHARGING and 100 gives HIGH.
  const Case cases[] = {
      {AC_LINE_OFFLINE, 85, {}, u"\nHIGH\r\n85%"},
      {AC_LINE_OFFLINE, 20, {}, u"\nLOW\r\n20%"},
      {AC_LINE_OFFLINE, 4, {}, u"\nCRITIC\r\n4%"},
      {AC_LINE_ONLINE, 50, {}, u"\nCHARGING\r\n50%"},
      {AC_LINE_ONLINE, 100, {}, u"\nHIGH\r\n100%"},
      {AC_LINE_OFFLINE, std::nullopt, {}, u"\nUNKNOWN\r\nUnkNown"},
      {AC_LINE_OFFLINE, 60, BATTERY_FLAG_NO_BATTERY, u"\nNO BATTERY\r\n60%"},
      // A flag the monitor has no word for leaves the power line's word, or
      // nothing on battery and on external power.
      {AC_LINE_BACKUP_POWER, 60, BYTE{0x09}, u"\nBACKUP\r\n60%"},
      {AC_LINE_UNKNOWN, 60, BYTE{0x09}, u"\nUNKNOWN\r\n60%"},
      {AC_LINE_OFFLINE, 60, BYTE{0x09}, u"\n\r\n60%"},
      {AC_LINE_BACKUP_POWER, 60, {}, u"\nHIGH\r\n60%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.shown));
    set_power(c.ac, c.percent);
    // An empty flag also lifts the one forced by the case before, so this must run for every case.
    outside([&] { device().battery().force_flag(c.flag); });
    advance(1s);
    EXPECT_EQ(label(), c.shown);
  }
}

TEST_F(BatteryMonitorTest, ThePlugOnTheIconAndTheEventsFollowExternalPower) {
  start_in_front();
  // This picture on battery is the reference for the later comparisons, so it has to be taken
  // before external power is set.
  const auto onBattery = battery_icon();
  advance(2s);
  EXPECT_EQ(logged("AcPowerOff"), 0) << "the first tick on battery changes nothing";
  set_power(AC_LINE_ONLINE, 60);
  advance(1s);
  const auto onPower = battery_icon();
  EXPECT_NE(onPower, onBattery);
  EXPECT_EQ(logged("AcPowerOn"), 1);
  advance(3s);
  EXPECT_EQ(logged("AcPowerOn"), 1) << "logged once per plugging";
  set_power(AC_LINE_OFFLINE, 60);
  advance(1s);
  EXPECT_EQ(battery_icon(), onBattery);
  EXPECT_EQ(logged("AcPowerOff"), 1);

  // Backup power and an unknown line change no icon, but the next reading
  // on external power counts as a new plugging.
  set_power(AC_LINE_ONLINE, 60);
  advance(1s);
  set_power(AC_LINE_BACKUP_POWER, 60);
  advance(1s);
  EXPECT_EQ(battery_icon(), onPower);
  set_power(AC_LINE_ONLINE, 60);
  advance(1s);
  // The three are the first plugging, the one after the time on battery and the one after backup
  // power. Backup power itself adds no AcPowerOff, so that count stays at 1.
  EXPECT_EQ(logged("AcPowerOn"), 3);
  EXPECT_EQ(logged("AcPowerOff"), 1);
}

TEST_F(BatteryMonitorTest, ThePowerEventsAreLoggedOnlyWhenTheirFlagsAreSet) {
  configure([](ConfigRecord& r) {
    r.logAcPowerOn = 0;
    r.logAcPowerOff = 1;
  });
  start_in_front();
  set_power(AC_LINE_ONLINE, 60);
  advance(1s);
  set_power(AC_LINE_OFFLINE, 60);
  advance(1s);
  EXPECT_EQ(logged("AcPowerOn"), 0);
  EXPECT_EQ(logged("AcPowerOff"), 1);
}

TEST_F(BatteryMonitorTest, WhileAnotherProgramIsInFrontTheLabelAndTheEventsWait) {
  start_in_front();
  advance(1s);
  const std::u16string before = label();
  ASSERT_TRUE(start(u"\\Windows\\calc.exe").process);
  idle();
  set_power(AC_LINE_ONLINE, 40);
  advance(3s);
  // The power changed three seconds ago, yet the old text stands. The change is not lost: the
  // first tick after the launcher returns to the front shows it and logs the event.
  EXPECT_EQ(label(), before);
  EXPECT_EQ(logged("AcPowerOn"), 0);
  bring_launcher_forward();
  advance(1s);
  EXPECT_EQ(label(), u"\nCHARGING\r\n40%");
  EXPECT_EQ(logged("AcPowerOn"), 1);
}

TEST_F(BatteryMonitorTest, TheWarningSoundsAtTheWarningLevelAndNotOneAbove) {
  configure([](ConfigRecord& r) {
    r.batteryCheckSeconds = 1;
    r.batteryWarnPercent = 30;
    r.batteryShutdownPercent = 5;
  });
  put_sounds();
  // One above the warning level of 30, to show that the comparison includes the level itself: 31
  // stays silent and 30 sounds.
  set_power(AC_LINE_OFFLINE, 31);
  start_in_front();
  advance(3s);
  EXPECT_EQ(played(u"bil.wav"), 0);
  set_power(AC_LINE_OFFLINE, 30);
  advance(1s);
  EXPECT_EQ(played(u"bil.wav"), 1);
  advance(2s);
  EXPECT_EQ(played(u"bil.wav"), 3) << "at every check";
  EXPECT_EQ(played(u"bfc.wav"), 0);
}

TEST_F(BatteryMonitorTest, TheChecksComeEveryCheckIntervalOfTicksInFront) {
  configure([](ConfigRecord& r) { r.batteryCheckSeconds = 5; });
  put_sounds();
  set_power(AC_LINE_OFFLINE, 20);
  start_in_front();  // one tick so far
  // With the tick from the start this makes four, one short of the interval of 5. The next second
  // brings the fifth tick and the first sound, and five more bring the second.
  advance(3s);
  EXPECT_EQ(played(u"bil.wav"), 0);
  advance(1s);
  EXPECT_EQ(played(u"bil.wav"), 1);
  advance(5s);
  EXPECT_EQ(played(u"bil.wav"), 2);
}

TEST_F(BatteryMonitorTest, TheFullChargeSoundsOnceAfterEachCharge) {
  configure([](ConfigRecord& r) { r.batteryCheckSeconds = 1; });
  put_sounds();
  set_power(AC_LINE_ONLINE, 90);  // charging
  start_in_front();
  advance(2s);
  EXPECT_EQ(played(u"bfc.wav"), 0);
  set_power(AC_LINE_ONLINE, 100);
  advance(3s);
  EXPECT_EQ(played(u"bfc.wav"), 1);
  set_power(AC_LINE_OFFLINE, 100);
  advance(3s);
  EXPECT_EQ(played(u"bfc.wav"), 1) << "not again without a charge";
  // A reading below full on external power counts as a new charge, so the return to 100 may sound
  // again. Three seconds at 100 hold several checks but add one sound.
  set_power(AC_LINE_ONLINE, 95);
  advance(1s);
  set_power(AC_LINE_ONLINE, 100);
  advance(3s);
  EXPECT_EQ(played(u"bfc.wav"), 2);
  EXPECT_EQ(played(u"bil.wav"), 0);
}

TEST_F(BatteryMonitorTest, WithNoSoundNeitherSoundPlays) {
  configure([](ConfigRecord& r) {
    r.batteryCheckSeconds = 1;
    r.noSound = 1;
  });
  put_sounds();
  set_power(AC_LINE_ONLINE, 100);
  start_in_front();
  advance(2s);
  // The check interval test hears the warning at this same 20 % on battery, so the silence here
  // comes from the noSound flag.
  set_power(AC_LINE_OFFLINE, 20);
  advance(2s);
  EXPECT_EQ(played(u"bfc.wav") + played(u"bil.wav"), 0);
}

TEST_F(BatteryMonitorTest, AnUnknownChargeNeverSounds) {
  configure([](ConfigRecord& r) {
    r.batteryCheckSeconds = 1;
    // Windows reports an unknown charge as 255, so with this level a plain "charge at or below the
    // level" test would sound the warning.
    r.batteryWarnPercent = 255;
  });
  put_sounds();
  set_power(AC_LINE_OFFLINE, std::nullopt);
  start_in_front();
  advance(3s);
  EXPECT_EQ(played(u"bil.wav") + played(u"bfc.wav"), 0);
}

TEST_F(BatteryMonitorTest, AtTheShutdownLevelTheProgramsCloseAndTheDeviceSuspendsThirtySecondsLater) {
  configure([](ConfigRecord& r) {
    // The slot gives the shutdown a program to close, and its end is checked below.
    SetText(r.slots[0].path, u"\\Windows\\calc.exe");
    r.batteryCheckSeconds = 40;
    r.batteryShutdownPercent = 10;
  });
  set_power(AC_LINE_OFFLINE, 10);
  int suspends = 0;
  // The hook is told of both directions; only the calls with true, when the device goes off, are
  // counted.
  outside([&] { device().power().add_suspend_hook([&](bool off) { suspends += off ? 1 : 0; }); });
  auto calc = start(u"\\Windows\\calc.exe").process;
  ASSERT_TRUE(calc);
  start_in_front();
  // One tick came with the start, so 38 seconds make 39 ticks and the check at 40 is still to
  // come.
  advance(38s);
  EXPECT_EQ(logged("Suspend PPC Kestrum"), 0);
  advance(1s);  // the fortieth tick
  EXPECT_EQ(logged("Suspend PPC Kestrum"), 1);
  EXPECT_TRUE(calc->ended()) << "the slot's program was asked to close";
  advance(29s);
  EXPECT_EQ(suspends, 0);
  advance(1s);
  EXPECT_EQ(suspends, 1);
  // The first line was written when the programs were asked to close, the second comes with the
  // suspension itself.
  EXPECT_EQ(logged("Suspend PPC Kestrum"), 2);
}

TEST_F(BatteryMonitorTest, AWakeUpIsLoggedWhenBothTheFlagAndTheChargeHaveReadUnknown) {
  start_in_front();
  advance(1s);
  outside([&] {
    device().power().suspend();
    device().power().resume();
  });
  advance(2s);
  EXPECT_EQ(logged("Wakeup"), 1);
  advance(3s);
  EXPECT_EQ(logged("Wakeup"), 1) << "the next readings are known again";

  // One unknown value alone is not yet a wake-up; the other one later is.
  outside([&] { device().battery().force_flag(BATTERY_FLAG_UNKNOWN); });
  advance(2s);
  outside([&] { device().battery().force_flag(std::nullopt); });
  advance(2s);
  EXPECT_EQ(logged("Wakeup"), 1);
  set_power(AC_LINE_OFFLINE, std::nullopt);
  advance(1s);
  EXPECT_EQ(logged("Wakeup"), 2);
}

TEST_F(BatteryMonitorTest, WithoutWakeUpLoggingAResumeLeavesNoLine) {
  configure([](ConfigRecord& r) { r.logWakeUp = 0; });
  start_in_front();
  outside([&] {
    device().power().suspend();
    device().power().resume();
  });
  advance(3s);
  EXPECT_EQ(logged("Wakeup"), 0);
}

TEST_F(BatteryMonitorTest, CradleBoundReportsRunWhileOnExternalPowerOnly) {
  // Without a server an attempt would otherwise wait about twenty seconds. With no waiting time
  // attempts end quickly, and the count can show whether reporting goes on.
  outside([&] { ASSERT_TRUE(device().network().set_connect_timeout(0ms)); });
  start_in_front();
  advance(10s);
  EXPECT_EQ(reports(), 0u) << "on battery";
  set_power(AC_LINE_ONLINE, 60);
  advance(11s);
  const std::size_t whilePlugged = reports();
  EXPECT_GT(whilePlugged, 0u);
  set_power(AC_LINE_OFFLINE, 60);
  advance(1s);
  // Taken a second after unplugging, so that an attempt made around that moment is not mistaken
  // for a later report.
  const std::size_t atUnplugging = reports();
  advance(20s);
  EXPECT_EQ(reports(), atUnplugging);
}

// The device taken from the cradle and put back while its report is still
// trying to reach the server: one report at a time.
TEST_F(BatteryMonitorTest, PluggingInAgainWhileAReportConnectsStartsNoSecondReport) {
  start_in_front();
  set_power(AC_LINE_ONLINE, 60);
  advance(7s);
  const auto connecting = [&] {
    std::size_t n = 0;
    outside([&] {
      // Attempts that have timed out stay in the log, so only the pending ones tell how many
      // reports are connecting now.
      for (const auto& r : device().network().connection_log().records()) n += r.outcome == kp::net::Outcome::Pending;
    });
    return n;
  };
  ASSERT_EQ(connecting(), 1u) << "the first report waits for its server";
  set_power(AC_LINE_OFFLINE, 60);
  advance(2s);
  set_power(AC_LINE_ONLINE, 60);
  // The steps so far add up to 7 + 2 + 7 = 16 seconds, less than the twenty an attempt lasts, so a
  // second report would show up as a second pending connection.
  advance(7s);
  EXPECT_EQ(connecting(), 1u);

  // The server comes up: it hears the report once, which stands for both
  // pluggings, also after the session that follows it.
  int received = 0;
  kp::net::SimEndpoint server;
  server.on_data = [&](kp::net::SimPeer&, std::string_view) { ++received; };
  outside([&] { device().network().add_sim_endpoint(kp::net::Ipv4(10, 0, 0, 0), 5000, server); });
  // Longer than one attempt, so a fresh one falls within this time even if the pending one began
  // too early to meet the server.
  advance(25s);
  EXPECT_EQ(received, 1);
  // Long enough for the session after the report to run out, which takes half a minute without
  // file activity.
  advance(60s);
  EXPECT_EQ(received, 1);

  // The next plugging reports again.
  set_power(AC_LINE_OFFLINE, 60);
  advance(2s);
  set_power(AC_LINE_ONLINE, 60);
  advance(7s);
  EXPECT_EQ(received, 2);
}

TEST_F(BatteryMonitorTest, WithWirelessReportingUnpluggingStopsNothing) {
  configure([](ConfigRecord& r) { r.wirelessReporting = 1; });
  outside([&] { ASSERT_TRUE(device().network().set_connect_timeout(0ms)); });
  set_power(AC_LINE_ONLINE, 60);
  start_in_front();
  advance(2s);
  set_power(AC_LINE_OFFLINE, 60);
  advance(1s);
  // The counterpart of the cradle-bound test: the same unplugging, but here the count must keep
  // growing on battery.
  const std::size_t atUnplugging = reports();
  advance(10s);
  EXPECT_GT(reports(), atUnplugging);
}

}  // namespace
