// The launcher's timers on the simulated device: the clock, the policing of
// File Explorer, the registry flush, the launch lock-out, the network report
// and the last known time, and the ids that do nothing.
#include <gtest/gtest.h>

#include "common/config_record.h"
#include "hooked_shell.h"
#include "net/network.h"
#include "power/power_manager.h"
#include "resources/resource_ids.h"
#include "shell/launcher_fixture.h"
#include "supervision/report_thread.h"
#include "supervision/supervisor_timer.h"
#include "supervision/timer_ids.h"

using namespace std::chrono_literals;

namespace {

constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
// The tests set no server of their own, so this is the address a default ConfigRecord must lead
// the report thread to.
const kp::net::Endpoint kDefaultServer{kp::net::Ipv4(10, 0, 0, 0), 5000};

// Drives the launcher either by simulated time, with advance(), or by a single timer message, with
// tick(). Device state is copied out inside outside() and compared afterwards.
class SupervisorTimerTest : public ktest::LauncherFixture {
 protected:
  // Posts the timer message without letting time pass, so one id can be tried without the
  // heartbeat running too. The tests read the results straight after it and so rely on post() to
  // have the message handled.
  void tick(UINT_PTR id) { post(launcher(), WM_TIMER, id); }
  std::u16string text_of(int id) { return info(control(launcher(), id))->title; }
  bool slot_enabled(std::size_t k) { return info(control(launcher(), IDC_SLOT_BUTTONS[k]))->enabled; }
  void set_slot_enabled(std::size_t k, BOOL enabled) {
    const HWND button = control(launcher(), IDC_SLOT_BUTTONS[k]);
    outside([&] { EnableWindow(button, enabled); });
  }

  // Looks the window up by its title alone, with the class left empty; null means that no explorer
  // is open.
  HWND explorer() {
    HWND w = nullptr;
    outside([&] { w = device().user().find_window(u"", u"File Explorer"); });
    return w;
  }
  // The checks are EXPECT because an ASSERT cannot be used in a function that returns a value. A
  // caller that goes on to use the process therefore needs the start to have worked.
  std::shared_ptr<kp::kernel::Process> open_explorer() {
    auto started = start(u"\\Windows\\fexplore.exe");
    EXPECT_TRUE(started.process) << started.detail;
    idle();
    EXPECT_NE(explorer(), nullptr);
    return started.process;
  }

  // Returns a copy, so a result kept by a test does not change when later dials are logged.
  std::vector<kp::net::ConnectionRecord> connections() {
    std::vector<kp::net::ConnectionRecord> r;
    outside([&] {
      const auto& records = device().network().connection_log().records();
      r.assign(records.begin(), records.end());
    });
    return r;
  }
  std::vector<HKEY> flushes() {
    std::vector<HKEY> r;
    outside([&] { r.assign(reg().flush_requests().begin(), reg().flush_requests().end()); });
    return r;
  }

  // A reset block whose bytes around lastTime can be told apart.
  std::string marked_block() {
    // The reserved bytes count up from 0xA0, so a byte that is lost, moved or overwritten shows up
    // in a comparison, which it would not if they were all zero.
    ResetBlock block;
    for (std::size_t i = 0; i < block.reserved.size(); ++i) block.reserved[i] = static_cast<BYTE>(0xA0 + i);
    block.lastTime = {2020, 1, 3, 1, 0, 0, 0, 0};
    block.bootCount = 7;
    block.reserved2 = {0xDE, 0xAD, 0xBE, 0xEF};
    const auto bytes = block.Encode();
    return std::string(bytes.begin(), bytes.end());
  }
  SYSTEMTIME last_time_in_block() {
    // A missing file reads as an empty string. The size check then fails, but the copy is bounded
    // by the shorter length and the rest of raw stays zero, so decoding goes ahead without reading
    // past the end.
    const std::string bytes = get(blockPath).value_or("");
    ResetBlock::Bytes raw{};
    EXPECT_EQ(bytes.size(), raw.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
    return ResetBlock::Decode(raw).lastTime;
  }
  // SYSTEMTIME has no comparison of its own. The day of the week is left out, as it follows from
  // the date.
  static bool same_time(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
  }
  // lastTime is a SYSTEMTIME of eight 16-bit fields, so it fills bytes 16 to 31 and everything
  // else must survive a stamp. The block must hold at least 32 bytes, since substr throws when it
  // starts past the end.
  static std::string bytes_around_last_time(const std::string& block) { return block.substr(0, 16) + block.substr(32); }
};

// Kestrum.exe whose launcher also answers the messages of hooked_shell.h.
class HookedSupervisorTimerTest : public SupervisorTimerTest {
 protected:
  void SetUp() override {
    SupervisorTimerTest::SetUp();
    // Replaces the program that the base SetUp put in place, so it has to come after that call and
    // before a test starts the shell.
    install_module("kestrum_hooked_shell.exe", program);
  }
  LRESULT hook(UINT message, WPARAM w = 0, LPARAM l = 0) {
    const HWND shell = launcher();
    LRESULT r = 0;
    // SendMessageW returns only when the launcher has answered, so r holds the answer and a buffer
    // passed in l is already filled. The launcher must be running.
    run_on_device([&] { r = SendMessageW(shell, message, w, l); });
    return r;
  }
};

TEST_F(SupervisorTimerTest, TheClockLabelShowsTheLocalDateAndTimeOnItsSecondLineAndRunsEverySecond) {
  start_shell();  // at 09:05:07 local time, and one second since
  EXPECT_EQ(text_of(IDC_CLOCK_TEXT), u"\n03/15/2024 09:05:08");
  advance(1s);
  EXPECT_EQ(text_of(IDC_CLOCK_TEXT), u"\n03/15/2024 09:05:09");
  // From 09:05:09, 52 seconds lead past the full minute to 09:06:01, so the minutes are seen to
  // change as well.
  advance(52s);
  EXPECT_EQ(text_of(IDC_CLOCK_TEXT), u"\n03/15/2024 09:06:01");
}

// While another program is in front; the explorer window itself is one.
TEST_F(SupervisorTimerTest, AFileExplorerIsClosedWithinASecondEveryTimeItIsOpened) {
  start_shell();
  // The second round shows that closing one explorer does not end the watch.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto explorerProcess = open_explorer();
    // The explorer must have taken the front, because the launcher leaves it alone while it is in
    // front itself.
    EXPECT_FALSE(info(launcher())->foreground);
    advance(1s);
    EXPECT_EQ(explorer(), nullptr);
    EXPECT_TRUE(explorerProcess->ended());
  }
}

// The bar is told a state once; an ended bar is started and told again.
TEST_F(SupervisorTimerTest, WhileAProgramIsInFrontTheHeartbeatKeepsABarRunningAndInformed) {
  start_shell();
  ktest::StartProgramInFront(*this);
  ASSERT_FALSE(standIns.barTexts.empty());
  EXPECT_EQ(standIns.barTexts.back(), u"10");
  // The count is kept so that both a repeated message and a missing one can be told from the
  // single new text expected after the restart.
  const std::size_t told = standIns.barTexts.size();
  advance(3s);
  EXPECT_EQ(standIns.barTexts.size(), told) << "nothing new to tell";

  HWND bar = nullptr;
  outside([&] { bar = device().user().find_window(u"", u"Taskrail"); });
  ASSERT_NE(bar, nullptr);
  // Only the window is asked to close here; the launcher has to notice by itself that the bar is
  // gone.
  post(bar, WM_CLOSE);
  idle();
  const int starts = standIns.barStarts;
  // Started at one heartbeat, it has its window by the next.
  advance(2s);
  EXPECT_EQ(standIns.barStarts, starts + 1);
  ASSERT_EQ(standIns.barTexts.size(), told + 1);
  EXPECT_EQ(standIns.barTexts.back(), u"10") << "the new bar is told, once";
}

TEST_F(SupervisorTimerTest, WhileTheLauncherIsInFrontAFileExplorerIsLeftOpen) {
  start_shell();
  open_explorer();
  const HWND shell = launcher();
  // Hidden behind the launcher: no way around the kiosk while it stays there.
  run_on_device([&] { SetForegroundWindow(shell); });
  advance(3s);
  EXPECT_NE(explorer(), nullptr);
}

TEST_F(SupervisorTimerTest, TheFourRootKeysAreFlushedOncePerRunAtTheFirstHeartbeat) {
  // Vectors compare element by element, so the order of the keys is checked along with their
  // number.
  const std::vector<HKEY> once = {HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_USERS};
  auto shell = start(program).process;
  // The shell is started without start_shell(), which already lets a second pass and would hide
  // the moment of the first heartbeat.
  advance(999ms);
  EXPECT_TRUE(flushes().empty()) << "not before the first heartbeat";
  advance(1ms);
  EXPECT_EQ(flushes(), once);
  advance(10s);
  EXPECT_EQ(flushes(), once);

  close_shell(shell);
  start_shell();
  advance(5s);
  // The device's list of flushes goes on across both runs, so the expected list is the four keys
  // twice over, eight entries in all.
  std::vector<HKEY> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(flushes(), twice) << "a new run flushes again";
}

TEST_F(SupervisorTimerTest, TimerOneEnablesTheSlotButtonsAndIdsWithoutAnActionChangeNothing) {
  configure([](ConfigRecord& r) {
    SetText(r.slots[0].path, u"\\Windows\\calc.exe");
    SetText(r.slots[4].path, u"\\Windows\\pword.exe");
  });
  start_shell();
  // Puts the buttons by hand into the state a launch leaves behind, so that enabling them again
  // can only come from the timer under test.
  set_slot_enabled(0, FALSE);
  set_slot_enabled(4, FALSE);
  const HWND clock = control(launcher(), IDC_CLOCK_TEXT);
  // A marker text in place of the time: any refresh of the clock would overwrite it. No time is
  // advanced from here on, so the real heartbeat does not do so either.
  outside([&] { SetWindowTextW(clock, u"unchanged"); });
  put(blockPath, marked_block());
  const auto flushed = flushes();
  const auto lines = log_lines();

  // Everything the known timers act on is compared with its state before the message: buttons,
  // clock, reset block, flushes, connections and log.
  for (UINT_PTR id : {3, 7, 19, 21, 25}) {
    SCOPED_TRACE(id);
    tick(id);
    EXPECT_FALSE(slot_enabled(0));
    EXPECT_FALSE(slot_enabled(4));
    EXPECT_EQ(text_of(IDC_CLOCK_TEXT), u"unchanged");
    EXPECT_EQ(get(blockPath), marked_block());
    EXPECT_EQ(flushes(), flushed);
    EXPECT_TRUE(connections().empty());
    EXPECT_EQ(log_lines(), lines);
  }

  tick(TIMER_LAUNCH_LOCK);
  EXPECT_TRUE(slot_enabled(0));
  EXPECT_TRUE(slot_enabled(4));
  // The indexes count from 0 and the message from 1, so k = 11 is reported as slot 12. Only slots
  // with a path may be enabled.
  for (std::size_t k : {1, 2, 3, 5, 11}) EXPECT_FALSE(slot_enabled(k)) << "empty slot " << k + 1 << " stays disabled";
  EXPECT_EQ(text_of(IDC_CLOCK_TEXT), u"unchanged");
}

TEST_F(SupervisorTimerTest, TimerTwentyStampsTheLastKnownTimeAndStartsAReport) {
  start_shell();
  // Written after the start, so that the stamp is compared with known bytes and not with what the
  // start-up left in the file.
  put(blockPath, marked_block());
  set_attributes(blockPath, kHiddenSystem);
  set_utc({2024, 11, 2, 12, 17, 45, 30, 250});
  // Read back from the device and not repeated from the line above; no time passes before the
  // tick, so the stamp must match to the millisecond.
  const SYSTEMTIME stampedAt = utc();

  tick(TIMER_NETWORK_REPORT);
  const std::string block = get(blockPath).value_or("");
  EXPECT_EQ(bytes_around_last_time(block), bytes_around_last_time(marked_block()));
  EXPECT_TRUE(same_time(last_time_in_block(), stampedAt));
  // Rewriting a file can lose its attributes, so the stamp has to leave the block hidden and
  // system as before.
  EXPECT_EQ(attributes(blockPath) & kHiddenSystem, kHiddenSystem);

  // The report thread dials the record's server (which the device's network
  // cannot reach) ten times in a row, and in cradle-bound reporting does not
  // start the timer again.
  advance(10min);
  const auto dialled = connections();
  ASSERT_EQ(dialled.size(), 10u);
  for (const auto& c : dialled) {
    EXPECT_EQ(c.dialled, kDefaultServer);
    EXPECT_NE(c.outcome, kp::net::Outcome::Connected);
  }
  EXPECT_EQ(log_lines().size(), 1u) << "nothing is logged but the start-up";
}

// The report thread is not waited for: the shell ends while it dials.
TEST_F(SupervisorTimerTest, AShellClosedWhileAReportIsDiallingEndsAtOnce) {
  auto shell = start_shell();
  tick(TIMER_NETWORK_REPORT);
  ASSERT_EQ(connections().size(), 1u);
  // The dial is still open at this point, which is what makes the following close a test of ending
  // in the middle of a report.
  EXPECT_EQ(connections()[0].outcome, kp::net::Outcome::Pending);
  close_shell(shell);
  advance(5min);
  EXPECT_EQ(connections().size(), 1u) << "the thread ended with its process";
}

TEST_F(SupervisorTimerTest, WithoutTheResetBlockFileTimerTwentyWritesNothing) {
  start_shell();
  remove(blockPath);
  tick(TIMER_NETWORK_REPORT);
  EXPECT_FALSE(get(blockPath));
}

TEST_F(SupervisorTimerTest, WirelessReportingTriesTheServerAgainEveryFiveSeconds) {
  configure([](ConfigRecord& r) { r.wirelessReporting = 1; });
  // Refused at once rather than after the connect timeout.
  outside([&] { ASSERT_TRUE(device().network().set_connect_timeout(0ms)); });
  start_shell();
  EXPECT_TRUE(connections().empty());
  // start_shell() has used one second, so four more reach the first five-second mark. That report
  // makes ten dials, and the next one, five seconds later, brings the total to 20.
  advance(4s);  // five seconds after the start
  EXPECT_EQ(connections().size(), 10u);
  advance(5s);
  EXPECT_EQ(connections().size(), 20u);
  for (const auto& c : connections()) EXPECT_EQ(c.dialled, kDefaultServer);
}

TEST_F(SupervisorTimerTest, WithNoConnectTimerTwentyStartsNoReportButStillStamps) {
  configure([](ConfigRecord& r) {
    r.wirelessReporting = 1;
    // Wireless reporting is on as well, so this shows that noConnect wins over it. The minute
    // waited below would have room for twelve five-second rounds.
    r.noConnect = 1;
  });
  start_shell();
  put(blockPath, marked_block());
  const SYSTEMTIME stampedAt = utc();
  tick(TIMER_NETWORK_REPORT);
  EXPECT_TRUE(same_time(last_time_in_block(), stampedAt));
  advance(1min);
  EXPECT_TRUE(connections().empty());
}

TEST_F(SupervisorTimerTest, TimerSixLogsTheSuspendAndSwitchesTheDeviceOff) {
  auto shell = start_shell();
  int suspends = 0;
  // The hook is called with a flag, and only calls with true are counted, so the resume further
  // down does not add to the number.
  outside([&] { device().power().add_suspend_hook([&](bool off) { suspends += off ? 1 : 0; }); });
  tick(TIMER_LOW_BATTERY);
  EXPECT_EQ(suspends, 1);
  bool suspended = false;
  outside([&] { suspended = device().power().suspended(); });
  EXPECT_TRUE(suspended);
  // The first line is the start-up, the second the suspend.
  ASSERT_EQ(log_lines().size(), 2u);
  EXPECT_NE(log_lines()[1].find("Suspend PPC Kestrum"), std::string::npos) << log_lines()[1];

  outside([&] { device().power().resume(); });
  // Without the resume this wait would prove little; the device has to be awake for a second
  // suspend to show.
  advance(1min);
  EXPECT_EQ(suspends, 1) << "a one-shot timer";
  EXPECT_FALSE(shell->ended());
}

TEST_F(HookedSupervisorTimerTest, TheAdministratorsFileExplorerStaysOpenAndTheNextOneIsClosedAgain) {
  start_shell();
  // Has to be set before the explorer opens, or the next heartbeat with the explorer in front
  // would close it.
  hook(ktest::kHookSetExplorerOpen, TRUE);
  auto adminExplorer = open_explorer();
  advance(3s);
  EXPECT_NE(explorer(), nullptr);
  EXPECT_EQ(hook(ktest::kHookExplorerOpen), TRUE);

  // Closing the window does not clear the flag at once. A heartbeat has to find no explorer while
  // another program is in front, hence the extra program started below.
  post(explorer(), WM_CLOSE);
  ASSERT_TRUE(adminExplorer->ended());
  // Noticed while another program is in front, as when the next slot
  // program runs.
  add_program(u"other", [](const std::u16string&) {
    SetForegroundWindow(ktest::StandInWindow(u"OtherApp", u"Other", {0, 26, 240, 294}, nullptr));
    return ktest::StandInLoop();
  });
  start(u"\\Windows\\other.exe");
  advance(1s);
  EXPECT_EQ(hook(ktest::kHookExplorerOpen), FALSE) << "cleared once no explorer is left";

  auto userExplorer = open_explorer();
  advance(1s);
  EXPECT_EQ(explorer(), nullptr);
  EXPECT_TRUE(userExplorer->ended());
}

TEST_F(HookedSupervisorTimerTest, TheDateAndTimeTextHasNoLineBreakOfItsOwn) {
  start_shell();
  WCHAR text[64] = {};
  // The buffer's size in characters goes in the first parameter and its address in the second. The
  // line break seen on the clock label is thus added by the label, not by this text.
  hook(ktest::kHookDateTimeText, 64, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"03/15/2024 09:05:08");
}

TEST_F(HookedSupervisorTimerTest, DuringASessionTimerTwentyStartsNoReportButStillStamps) {
  configure([](ConfigRecord& r) { r.wirelessReporting = 1; });
  // start_shell() would let a second pass and with it a heartbeat, so the shell is started and
  // only left to settle.
  start(program);
  idle();
  hook(ktest::kHookSetSessionActive, TRUE);
  put(blockPath, marked_block());
  set_utc({2024, 11, 2, 12, 17, 45, 30, 0});
  const SYSTEMTIME stampedAt = utc();
  tick(TIMER_NETWORK_REPORT);
  EXPECT_TRUE(same_time(last_time_in_block(), stampedAt));
  EXPECT_EQ(bytes_around_last_time(*get(blockPath)), bytes_around_last_time(marked_block()));
  // Before a heartbeat: the session watch would end a session without file
  // activity at once.
  EXPECT_TRUE(connections().empty());

  hook(ktest::kHookSetSessionActive, FALSE);
  // Five seconds is the wireless reporting interval, so at least one report falls due with the
  // session over.
  advance(5s);
  EXPECT_FALSE(connections().empty()) << "reporting goes on once the session is over";
}

TEST_F(HookedSupervisorTimerTest, WithAnUpdatePendingTheHeartbeatPutsInAStagedBarWhileTheLauncherIsInFront) {
  start_shell();
  const std::string newBar = std::string(kp::kernel::kRomStubMagic) + "standinbar\nversion=2\n";
  const std::u16string staged = root + u"\\kvo\\update\\Taskrail.exe";
  put(staged, newBar);
  // Three heartbeats with the launcher in front show that a staged file alone is not enough; the
  // pending flag is the other condition.
  advance(3s);
  EXPECT_TRUE(get(staged)) << "no update is pending";

  hook(ktest::kHookSetUpdatePending, TRUE);
  advance(2s);
  EXPECT_EQ(get(barPath), newBar);
  EXPECT_FALSE(get(staged));
}

// An installed update whose new bar still waits: no countdown any more, and
// the bar tried whenever the launcher is in front.
TEST_F(SupervisorTimerTest, ABarCopyThatKeepsFailingIsTriedLessAndLessOftenButNotGivenUp) {
  const std::string newBar = std::string(kp::kernel::kRomStubMagic) + "standinbar\nversion=2\n";
  const std::u16string staging = root + u"\\kvo\\update\\";
  put(staging + u"Taskrail.exe", newBar);
  put(staging + u"update.ini", "app.exe,\\Temp\\\r\n");
  // The same list in update.end is what makes the update count as installed, so the launcher only
  // has to finish it and shows no countdown.
  put(root + u"\\kvo\\update.end", "app.exe,\\Temp\\\r\n");
  // The installed bar cannot be written over.
  set_attributes(barPath, FILE_ATTRIBUTE_READONLY);
  start_shell();
  // Each try to replace the bar closes it first, so the closes counted from here stand for the
  // tries.
  const int before = standIns.barCloses;
  advance(28s);
  EXPECT_EQ(standIns.barCloses, before) << "until the update check finds the update";
  advance(3s);
  EXPECT_EQ(standIns.barCloses - before, 2) << "tried again at the next heartbeat";
  // A try at every heartbeat would add about 180. Between 6 and 10 in total leaves room for
  // growing waits without fixing their exact lengths.
  advance(180s);
  const int tries = standIns.barCloses - before;
  EXPECT_GE(tries, 6);
  EXPECT_LE(tries, 10) << "not every second for three minutes";
  std::size_t shown = 0;
  outside([&] { shown = device().shell().notifications().list().size(); });
  EXPECT_EQ(shown, 0u) << "no countdown";

  set_attributes(barPath, FILE_ATTRIBUTE_NORMAL);
  // Slightly more than the longest wait between tries, so one try is sure to fall after the file
  // became writable.
  advance(62s);
  EXPECT_EQ(get(barPath), newBar) << "still tried, about once a minute";
  // The files are cleared by the periodic update check, not by the copy itself, so another 30
  // seconds are allowed for it.
  advance(30s);
  EXPECT_FALSE(get(staging + u"Taskrail.exe"));
  EXPECT_FALSE(get(staging + u"update.ini")) << "the update has ended";
  EXPECT_FALSE(get(root + u"\\kvo\\update.end"));
  EXPECT_EQ(foreground(), launcher());
}

// The bar swaps in a new shell only while the update's list is there.
TEST_F(SupervisorTimerTest, AnInstalledUpdateWhoseNewShellWaitsKeepsItsListUntilTheShellIsInPlace) {
  const std::u16string staging = root + u"\\kvo\\update\\";
  put(staging + u"Kestrum.exe", "new shell");
  put(staging + u"update.ini", "app.exe,\\Temp\\\r\n");
  put(root + u"\\kvo\\update.end", "app.exe,\\Temp\\\r\n");
  // An empty file is enough here, as the test only asks whether it is there. It must go at the
  // first check although the list stays.
  put(root + u"\\kvo\\update.bot", "");
  start_shell();
  advance(30s);
  EXPECT_TRUE(get(staging + u"update.ini"));
  EXPECT_FALSE(get(root + u"\\kvo\\update.bot")) << "no installation is due";
  advance(60s);
  std::size_t shown = 0;
  outside([&] { shown = device().shell().notifications().list().size(); });
  EXPECT_EQ(shown, 0u) << "no countdown";

  remove(staging + u"Kestrum.exe");  // as the bar's swap leaves it
  // Long enough for one more update check, which now finds nothing staged and may remove the list
  // and update.end.
  advance(30s);
  EXPECT_FALSE(get(staging + u"update.ini")) << "the update has ended";
  EXPECT_FALSE(get(root + u"\\kvo\\update.end"));
}

// --- The pieces on their own ---

class LastKnownTimeTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string blockPath = root + u"\\2577\\AUTORUN.DLL";
};

TEST_F(LastKnownTimeTest, AStampThatCannotBeWrittenWholeLeavesTheOldBlock) {
  ResetBlock old;
  old.bootCount = 3;
  old.lastTime = {2023, 5, 0, 7, 1, 2, 3, 4};
  put_bytes(blockPath, old.Encode());
  set_attributes(blockPath, kHiddenSystem);
  const auto before = *get(blockPath);

  ResetBlock block;
  // Starts as TRUE so that the FALSE expected below can only come from the call.
  BOOL stamped = TRUE;
  {
    // lastTime covers bytes 16 to 31, so a limit of 24 would leave half a new time in a file
    // written in place. The limit ends with this scope, and the second stamp runs without it.
    ktest::HostFileSizeLimit limit(24);  // cut inside lastTime
    run_on_device([&] { stamped = StampLastKnownTime(root, block); });
  }
  EXPECT_FALSE(stamped);
  EXPECT_EQ(get(blockPath), before);
  EXPECT_EQ(attributes(blockPath) & kHiddenSystem, kHiddenSystem);

  run_on_device([&] { stamped = StampLastKnownTime(root, block); });
  EXPECT_TRUE(stamped);
  EXPECT_EQ(block.bootCount, 3u) << "the block was read first";
  // Only the part behind lastTime is compared, since the time itself has rightly changed.
  EXPECT_EQ(get(blockPath)->substr(32), before.substr(32));
}

TEST(ServerAddressTextTest, TheAddressIsCutToFifteenSingleByteCharacters) {
  // The second address has exactly 15 characters and stays whole; the third has 16 and loses its
  // last digit. A character outside ASCII turns into a single question mark, so it still takes one
  // place.
  const std::pair<std::u16string, std::string> cases[] = {
      {u"10.0.0.0", "10.0.0.0"},
      {u"192.168.100.200", "192.168.100.200"},
      {u"192.168.100.2001", "192.168.100.200"},
      {u"10.0.0.\u00e91", "10.0.0.?1"},
      {u"", ""},
  };
  for (const auto& [address, text] : cases) EXPECT_EQ(ServerAddressText(address), text) << text;
}

}  // namespace
