// Leaving the shell on the simulated device: the question, the password,
// and everything the shell gives back to the device's own shell.
#include <gtest/gtest.h>

#include "admin/gate_fixture.h"
#include "user/messenger.h"

namespace {

// Adds to the gate fixture what the exit touches outside the dialogs: the launcher's update timer,
// the saved registry file and the browser's full-screen value.
class ExitCommandTest : public ktest::GateFixture {
 protected:
  // The base class is constructed first, so `root` already has its value here.
  const std::u16string registryFile = root + u"\\registry.sys";

  // The update check's timer on the launcher: when it is next due, from now.
  std::optional<std::int64_t> update_check_due_in_ns() {
    // Stays empty when timer 4 is not set. The timer is looked up in the message queue of the
    // launcher's main thread, and the present time is taken off its due time to give what is left.
    std::optional<std::int64_t> due;
    const HWND w = launcher();
    outside([&] {
      auto process = kernel().find_process(device().user().info(w)->pid);
      auto& timers = device().user().messenger().queue_of(*process->main_thread()).timers;
      if (const auto t = timers.get(w, 4)) due = t->due_ns - kernel().now_ns();
    });
    return due;
  }
  bool asked() { return KestrumDeviceFixture::message_box(u"Exit Kestrum Agent") != nullptr; }
  void set_browser_full_screen(DWORD value) {
    ASSERT_EQ(with([&] { return reg().set_dword(u"HKCU\\SOFTWARE\\Microsoft\\Internet Explorer\\Main",
                                                u"FullScreen", value); }),
              ERROR_SUCCESS);
  }
  std::optional<DWORD> browser_full_screen() {
    return registry_dword(u"HKCU\\SOFTWARE\\Microsoft\\Internet Explorer\\Main", u"FullScreen");
  }
  // A null window counts as not shown, and its info is then never asked for.
  bool shown(HWND w) { return w && info(w)->visible; }
};

// (Enter presses the launcher's focused button, as in every dialog; it asks
// to exit only where no button has the focus.)
TEST_F(ExitCommandTest, EveryWayOutAsksFirstAndNoOrCancelChangesNothing) {
  struct Case {
    const char* name;
    std::function<void()> ask;
  };
  // One shell serves all eight rounds, four ways out with two refusals each. Every round must
  // therefore leave the launcher as it found it.
  start_shell();
  const Case cases[] = {
      {"menu Exit", [&] { command(ID_EXIT); }},
      {"toolbar exit", [&] { command(ID_EXIT_CONFIRMED); }},
      {"Escape", [&] { press(VK_ESCAPE); }},
      {"title-bar OK", [&] { command(IDOK); }},
  };
  for (const Case& c : cases) {
    for (bool atTheGate : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (atTheGate ? ", cancelled at the gate" : ", answered No"));
      // Counted before the question, so that a single line logged by a refused exit fails the
      // round.
      const std::size_t lines = log_lines().size();
      c.ask();
      ASSERT_TRUE(asked());
      EXPECT_FALSE(update_check_due_in_ns()) << "no update check while the administrator is asked";
      if (atTheGate) {
        ASSERT_TRUE(answer_message(u"Exit Kestrum Agent", IDYES));
        ASSERT_NE(gate(), nullptr);
        EXPECT_EQ(text_of(IDC_PASSWORD_CALLER_TEXT), u"") << "password or response";
        press_cancel();
      } else {
        ASSERT_TRUE(answer_message(u"Exit Kestrum Agent", IDNO));
        EXPECT_EQ(gate(), nullptr);
      }
      ASSERT_NE(launcher(), nullptr);
      // The full 30 seconds show that the timer was started anew and did not resume what was left.
      // An exact comparison works because the simulated clock has not moved since.
      EXPECT_EQ(update_check_due_in_ns(), std::optional<std::int64_t>(30'000'000'000)) << "30 s from now";
      EXPECT_EQ(log_lines().size(), lines);
      EXPECT_FALSE(shown(window_of_class(u"HHTaskBar")));
    }
  }
}

TEST_F(ExitCommandTest, WithThePasswordTheDeviceGetsItsShellBack) {
  configure_slots({{1, u"\\Windows\\calc.exe"}});
  put(registryFile, "saved registry");
  // Windows refuses to delete a read-only file, so the exit has to clear that attribute first.
  set_attributes(registryFile, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  auto shell = start_shell();
  // Set after the shell is up, so the 0 read at the end is the work of the exit.
  set_browser_full_screen(1);
  tap(control(launcher(), IDC_SLOT_BUTTONS[0]));
  ASSERT_EQ(instances(u"\\Windows\\calc.exe"), 1);
  // Taken once the slot's program is running, so that only the lines of the exit itself are
  // compared below.
  const std::size_t lines = log_lines().size();
  const int barCloses = standIns.barCloses;

  command(ID_EXIT);
  ASSERT_TRUE(answer_message(u"Exit Kestrum Agent", IDYES));
  enter(kInitialPassword);
  idle();
  EXPECT_TRUE(shell->ended());
  EXPECT_EQ(events_since(lines), std::vector<std::string>{"2 Quit Kestrum"});
  const HWND taskBar = window_of_class(u"HHTaskBar");
  // Both states are checked, since a task bar that is visible but disabled would not answer a tap.
  EXPECT_TRUE(shown(taskBar));
  EXPECT_TRUE(info(taskBar)->enabled);
  EXPECT_TRUE(shown(find(u"DesktopExplorerWindow", u"Desktop")));
  EXPECT_GT(standIns.barCloses, barCloses) << "the bar was asked to close";
  EXPECT_EQ(instances(u"\\Windows\\calc.exe"), 0);
  EXPECT_FALSE(get(registryFile)) << "deleted, read-only or not";
  EXPECT_EQ(browser_full_screen(), std::optional<DWORD>(0));
  // The application keys are nobody's until the device's shell takes them.
  std::vector<DWORD> free;
  outside([&] {
    for (UINT key = 0xC1; key <= 0xCF; ++key)
      if (!device().user().hot_keys().find(MOD_WIN, key)) free.push_back(key);
  });
  // 0xC1 to 0xCF are 15 keys, so every one of them must be free.
  EXPECT_EQ(free.size(), 15u);
}

TEST_F(ExitCommandTest, TheRegistryFileStaysWhileVosselRuns) {
  put(registryFile, "saved registry");
  add_program(u"vossel", [](const std::u16string&) {
    ktest::StandInWindow(u"VosselWnd", u"Vossel", {0, 26, 240, 294}, nullptr);
    return ktest::StandInLoop();
  });
  // The program runs before the shell starts and is still running when the shell exits.
  ASSERT_TRUE(start(u"\\Windows\\vossel.exe").process);
  auto shell = start_shell();
  command(ID_EXIT_CONFIRMED);
  ASSERT_TRUE(answer_message(u"Exit Kestrum Agent", IDYES));
  enter(kInitialPassword);
  idle();
  EXPECT_TRUE(shell->ended());
  // The file carries no special attributes here, so it is the running program that keeps it from
  // being deleted.
  EXPECT_EQ(get(registryFile), "saved registry");
}

}  // namespace
