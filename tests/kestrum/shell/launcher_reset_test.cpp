// Kestrum.exe across resets of the simulated device: the boot count tells a
// soft from a hard reset, and after a hard reset the clock is put back.
#include <gtest/gtest.h>

#include "ce/dialogs.h"
#include "shell/launcher_fixture.h"

namespace {

class LauncherResetTest : public ktest::LauncherFixture {
 protected:
  // Installed as the self-installation leaves the shell: started at boot by
  // its shortcut, and after a hard reset by the card's start-up list.
  void SetUp() override {
    LauncherFixture::SetUp();
    put(u"\\Windows\\StartUp\\Kestrum.lnk", "31#\"\\Storage Card\\kvo\\Kestrum.exe\"");
  }
  std::string text_of(const std::string& line) { return line.substr(line.rfind(",\"")); }
};

TEST_F(LauncherResetTest, ASoftResetIsLoggedWithTheBootCount) {
  start_shell();
  ASSERT_EQ(log_lines().size(), 1u);
  device().reset_soft();
  advance(std::chrono::seconds(2));
  ASSERT_NE(launcher(), nullptr) << "started again by its shortcut";
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(text_of(lines[1]), ",\"Soft Reset:8\"");
  EXPECT_EQ(text_of(lines[2]), ",\"StartUp Kestrum\"");
  std::u16string text;
  EXPECT_EQ(message_box(text), nullptr) << "the clock was not behind";
}

TEST_F(LauncherResetTest, AfterAHardResetTheClockIsPutBackAndTheUserTold) {
  start_shell();  // it notes the time of this start in its reset block
  device().reset_hard();
  advance(std::chrono::seconds(2));
  std::u16string text;
  const HWND box = message_box(text);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(kp::text::to_utf8(text), "Date Seted to Last Time Reset.\n03/15/2024 09:05:07");
  EXPECT_EQ(utc().wYear, 2024);
  EXPECT_EQ(utc().wMonth, 3);
  outside([&] { device().user().tap(device().user().control(box, IDOK)); });
  idle();

  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(text_of(lines[1]), ",\"Hard Reset\"");
  EXPECT_EQ(text_of(lines[2]), ",\"StartUp Kestrum\"");
  EXPECT_NE(lines[2].find(",\"2024/03/15\",\"09:05:"), std::string::npos) << "logged at the restored time";
  EXPECT_EQ(get(u"\\Windows\\Start Menu\\Kestrum.lnk"), "31#\"\\Storage Card\\kvo\\Kestrum.exe\"")
      << "the shortcuts the reset erased are made again";
  EXPECT_NE(launcher(), nullptr);
}

// The restore box waits for its OK; a reset before anyone taps it must
// still find the start-up shortcut the hard reset erased.
TEST_F(LauncherResetTest, AResetWhileTheRestoreBoxWaitsStillBringsTheShellBack) {
  start_shell();
  device().reset_hard();
  advance(std::chrono::seconds(2));
  std::u16string text;
  ASSERT_NE(message_box(text), nullptr);
  EXPECT_EQ(get(u"\\Windows\\StartUp\\Kestrum.lnk"), "31#\"\\Storage Card\\kvo\\Kestrum.exe\"");
  device().reset_soft();
  advance(std::chrono::seconds(2));
  EXPECT_EQ(instances(program), 1) << "started again by its shortcut";
}

}  // namespace
