// "Suspend", "Soft Reset" and "Hard Reset" on the simulated device: the
// gate in front of them, the path each system version restarts by, and what
// the user is told when the device refuses.
#include <gtest/gtest.h>

#include "admin/gate_fixture.h"

namespace {

using kp::power::ResetPath;

// The helpers make their device calls inside outside() and carry the results out through a
// captured local. The tests that compare counts take the boot count and log length once the shell
// is up, give the command, answer the gate if one is due, call settle() and then look at the
// difference.
class PowerCommandsTest : public ktest::GateFixture {
 protected:
  std::vector<kp::power::ResetRequest> requests() {
    std::vector<kp::power::ResetRequest> r;
    outside([&] { r = device().power().reset_requests(); });
    return r;
  }
  // A missing value reads as 0, so the count can be taken at any time. It lives in the registry
  // and so starts over when the object store is cleared.
  DWORD boot_count() { return registry_dword(u"HKLM\\Comm", u"BootCount").value_or(0); }
  void refuse_next_reset() {
    outside([&] { device().power().refuse_next_reset(); });
  }
  bool suspended() {
    bool s = false;
    outside([&] { s = device().power().suspended(); });
    return s;
  }
  // Lets a requested reset run and the device boot again.
  void settle() { advance(std::chrono::seconds(2)); }
};

// The four rounds share one device, so each starts the shell anew and takes its own baselines. The
// recorded requests pile up from round to round, which is why the newest one, back(), is examined.
TEST_F(PowerCommandsTest, SoftResetRestartsByTheWayOfEachSystemVersion) {
  struct Case {
    const char* os;
    kp::kernel::OsVersion version;
    ResetPath path;
  };
  const Case cases[] = {
      {"4.10", {4, 10, 0}, ResetPath::KernelIoControl},
      {"4.20", {4, 20, 0}, ResetPath::SetSystemPowerState},
      {"4.21", {4, 21, 0}, ResetPath::SetSystemPowerState},
      {"5.1", {5, 1, 0}, ResetPath::ExitWindowsEx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.os);
    outside([&] { kernel().set_version(c.version); });
    start_shell();
    const DWORD boots = boot_count();
    // Taken after the shell has started, so its start-up lines don't count and the command's one
    // entry is what remains.
    const std::size_t lines = log_lines().size();
    command(ID_SOFT_RESET);
    enter(kInitialPassword);
    settle();
    ASSERT_FALSE(requests().empty());
    EXPECT_EQ(requests().back().path, c.path);
    EXPECT_TRUE(requests().back().accepted);
    EXPECT_FALSE(requests().back().clean);
    EXPECT_EQ(boot_count(), boots + 1) << "the device restarted";
    EXPECT_EQ(launcher(), nullptr) << "the shell ended with the restart";
    EXPECT_EQ(events_since(lines), std::vector<std::string>{"41 Soft Reset:"});
  }
}

TEST_F(PowerCommandsTest, SoftResetWithoutLockAsksNothingButHardResetStillAsks) {
  configure([](ConfigRecord& r) { r.softResetWithoutLock = 1; });
  start_shell();
  command(ID_HARD_RESET);
  EXPECT_NE(gate(), nullptr);
  press_cancel();
  const DWORD boots = boot_count();
  command(ID_SOFT_RESET);
  // This has to be checked before settle(): the restart ends the shell, and a gate left open by it
  // would be gone by then.
  EXPECT_EQ(gate(), nullptr);
  settle();
  EXPECT_EQ(boot_count(), boots + 1);
}

TEST_F(PowerCommandsTest, ARefusedSoftResetIsToldAndTheShellRunsOn) {
  start_shell();
  refuse_next_reset();
  const DWORD boots = boot_count();
  const std::size_t lines = log_lines().size();
  command(ID_SOFT_RESET);
  enter(kInitialPassword);
  EXPECT_TRUE(answer_message(u"Can not Soft Reset PPC"));
  settle();
  EXPECT_EQ(boot_count(), boots);
  EXPECT_NE(launcher(), nullptr);
  EXPECT_EQ(events_since(lines), std::vector<std::string>{"41 Soft Reset:"}) << "logged before the attempt";
  // The refused attempt is recorded too, with accepted false. Exactly one request means that the
  // shell did not go on to try another path.
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_FALSE(requests()[0].accepted);
}

// Installed on the card with its start-up list, the shell comes back by
// itself after the object store was cleared.
TEST_F(PowerCommandsTest, HardResetClearsTheObjectStoreAndTheShellReturnsFromTheCard) {
  put(root + u"\\2577\\AUTOUSER.DAT", "RUN \"\\Storage Card\\kvo\\Kestrum.exe\"\r\n");
  put(u"\\My Documents\\notes.txt", "kept in RAM");
  start_shell();
  // The log outlives the reset, so this position still separates old lines from new ones after the
  // object store is gone.
  const std::size_t lines = log_lines().size();
  command(ID_HARD_RESET);
  enter(kInitialPassword);
  settle();
  ASSERT_FALSE(requests().empty());
  EXPECT_EQ(requests().back().path, ResetPath::KernelIoControl);
  EXPECT_TRUE(requests().back().clean);
  EXPECT_FALSE(get(u"\\My Documents\\notes.txt")) << "the object store is back to the ROM";
  // This is 1 and not the old count plus one, because the registry value was cleared with the
  // store and the boot that followed counted from nothing.
  EXPECT_EQ(boot_count(), 1u);
  EXPECT_NE(launcher(), nullptr) << "started again from the card";
  // It puts the clock back from the ROM's date first, and says so.
  std::u16string told;
  const HWND box = message_box(told);
  ASSERT_NE(box, nullptr);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix and leaves the rest of the message open.
  EXPECT_EQ(told.rfind(u"Date Seted to Last Time Reset.", 0), 0u);
  tap(control(box, IDOK));
  const auto events = events_since(lines);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "40 Hard Reset") << "the command's";
  EXPECT_EQ(events[1], "40 Hard Reset") << "the restarted shell's";
  EXPECT_EQ(events[2], "1 StartUp Kestrum");
}

// A refused hard reset leaves the clearing pending. The note is still there after the message, but
// a plain soft reset, asked of the device directly and not through the shell, then takes it away
// and the boot count restarts at 1.
TEST_F(PowerCommandsTest, ARefusedHardResetIsToldAndTheNextRestartClearsTheObjectStore) {
  put(u"\\My Documents\\notes.txt", "kept in RAM");
  start_shell();
  refuse_next_reset();
  command(ID_HARD_RESET);
  enter(kInitialPassword);
  EXPECT_TRUE(answer_message(u"Can not Hard Reset PPC"));
  EXPECT_NE(launcher(), nullptr);
  EXPECT_TRUE(get(u"\\My Documents\\notes.txt"));
  device().reset_soft();
  settle();
  EXPECT_FALSE(get(u"\\My Documents\\notes.txt"));
  EXPECT_EQ(boot_count(), 1u);
}

TEST_F(PowerCommandsTest, SuspendLogsAndSwitchesOffAndTheLauncherIsThereOnWaking) {
  struct Case {
    const char* name;
    LONG lockSuspend;
  };
  for (const Case& c : {Case{"with the password", 1}, Case{"without", 0}}) {
    SCOPED_TRACE(c.name);
    configure([&](ConfigRecord& r) { r.lockSuspend = c.lockSuspend; });
    start_shell();
    const std::size_t lines = log_lines().size();
    command(ID_SUSPEND);
    if (c.lockSuspend) {
      // With lockSuspend set, the command alone must not switch the device off; that happens once
      // the password is entered.
      EXPECT_FALSE(suspended());
      enter(kInitialPassword);
    } else {
      EXPECT_EQ(gate(), nullptr);
    }
    EXPECT_TRUE(suspended());
    EXPECT_EQ(events_since(lines), std::vector<std::string>{"3 Suspend PPC Kestrum"});
    outside([&] { device().power().resume(); });
    idle();
    EXPECT_FALSE(suspended());
    EXPECT_EQ(foreground(), launcher());
    // The shell has to end before the next round, which writes another lockSuspend and starts it
    // again. The launcher's window supplies the process id.
    close_shell(kernel().find_process(info(launcher())->pid));
  }
}

}  // namespace
