// Kestrum.exe running on the simulated device: the windows it hides and
// shows, the keys it takes, what it tells the bar.
#include <gtest/gtest.h>

#include "shell/launcher_fixture.h"

namespace {

class LauncherWindowTest : public ktest::LauncherFixture {};

TEST_F(LauncherWindowTest, TheStandardShellIsHiddenAndTheLauncherFillsTheScreen) {
  const HWND taskBar = window_of_class(u"HHTaskBar");
  const HWND desktop = window_of_class(u"DesktopExplorerWindow");
  ASSERT_TRUE(info(taskBar)->visible);
  start_shell();
  EXPECT_FALSE(info(taskBar)->visible);
  EXPECT_FALSE(info(taskBar)->enabled);
  EXPECT_FALSE(info(desktop)->visible);
  const auto shell = info(launcher());
  ASSERT_TRUE(shell);
  EXPECT_TRUE(shell->visible);
  EXPECT_TRUE(shell->foreground);
  EXPECT_EQ(shell->rect.right, 240);
  EXPECT_EQ(shell->rect.bottom, 320);
}

TEST_F(LauncherWindowTest, EnterAndEscapeDoNotCloseTheShell) {
  auto shell = start_shell();
  for (UINT key : {VK_RETURN, VK_ESCAPE}) {
    press(key);
    EXPECT_FALSE(shell->ended()) << key;
    EXPECT_NE(launcher(), nullptr);
  }
}

TEST_F(LauncherWindowTest, CloseEndsTheShellWithoutGivingBackTheTaskBar) {
  auto shell = start_shell();
  close_shell(shell);
  EXPECT_FALSE(info(window_of_class(u"HHTaskBar"))->visible);
  // The keys go with the shell: the standard shell can take them again.
  BOOL registered = FALSE;
  run_on_device([&] { registered = RegisterHotKey(nullptr, 1, MOD_WIN, 0xC1); });
  EXPECT_TRUE(registered);
}

TEST_F(LauncherWindowTest, TheHardwareKeysNoLongerReachTheStandardShell) {
  press(0xC1);
  ASSERT_EQ(standIns.shellHotKeys, std::vector<UINT>{0xC1}) << "the stand-in shell has the keys";
  auto shell = start_shell();
  for (UINT key = 0xC1; key <= 0xCF; ++key) press(key);
  EXPECT_EQ(standIns.shellHotKeys, std::vector<UINT>{0xC1});
  EXPECT_FALSE(shell->ended());
}

TEST_F(LauncherWindowTest, TheBarIsStartedWhenItDoesNotRun) {
  ASSERT_EQ(standIns.barStarts, 0);
  start_shell();
  EXPECT_EQ(standIns.barStarts, 1);
  HWND bar = nullptr;
  outside([&] { bar = device().user().find_window(u"", u"Taskrail"); });
  EXPECT_NE(bar, nullptr);
}

// The bar hears "1" first when another program is in front, "0" when the
// shell is; the second character is the network session, off here.
TEST_F(LauncherWindowTest, TheBarIsToldWhetherTheShellIsInFront) {
  start(barPath);
  idle();
  start_shell();
  ASSERT_FALSE(standIns.barTexts.empty());
  EXPECT_EQ(standIns.barTexts.back(), u"00");
  standIns.barTexts.clear();

  add_program(u"other", [](const std::u16string&) {
    HWND w = ktest::StandInWindow(u"OtherApp", u"Other", {0, 0, 240, 320}, nullptr);
    SetForegroundWindow(w);
    return ktest::StandInLoop();
  });
  start(u"\\Windows\\other.exe");
  idle();
  ASSERT_FALSE(standIns.barTexts.empty());
  EXPECT_EQ(standIns.barTexts.back(), u"10");

  const HWND shell = launcher();
  run_on_device([&] { SetForegroundWindow(shell); });
  EXPECT_EQ(standIns.barTexts.back(), u"00");
  for (DWORD size : standIns.barSizes) EXPECT_EQ(size, 6u);
}

}  // namespace
