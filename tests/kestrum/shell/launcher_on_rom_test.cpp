// Kestrum.exe over the device's own standard shell rather than a stand-in:
// the task bar, desktop and hardware keys of the real ROM.
#include <gtest/gtest.h>

#include "common/device_fixture.h"
#include "ce/kernel.h"

namespace {

// Checks that starting Kestrum hides the ROM's windows and takes over its application keys. The
// set-up boots the device first and the test starts the program itself, so the same key and window
// handles are tried before and after. Input is followed by idle(), which lets the device handle it
// before the next check.
class LauncherOnRomTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string program = u"\\Storage Card\\kvo\\Kestrum.exe";

  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    install_module("Kestrum.exe", program);
    device().boot();
    idle();
    // A shell found in the list asks no installation question, which would otherwise hold up the
    // start.
    list_for_start_up(program);
  }
  void press(UINT vk) {
    outside([&] { device().user().press_key(vk); });
    idle();
  }
  void post_close(HWND w) {
    outside([&] { PostMessageW(w, WM_CLOSE, 0, 0); });
    idle();
  }
  HWND calculator() { return find(u"", u"Calculator"); }
};

TEST_F(LauncherOnRomTest, TheStandardShellGivesWayWhileKestrumRuns) {
  const HWND taskBar = find(u"HHTaskBar", u"");
  const HWND desktop = find(u"DesktopExplorerWindow", u"");
  ASSERT_TRUE(taskBar && desktop) << "the ROM's shell runs after boot";
  // The standard shell's first application key starts the calculator.
  press(0xC1);
  advance(std::chrono::seconds(1));
  ASSERT_NE(calculator(), nullptr);
  // Closed again so that a calculator found later could only come from a new key press.
  post_close(calculator());
  ASSERT_EQ(calculator(), nullptr);

  auto shell = start(program);
  ASSERT_TRUE(shell.process) << shell.detail;
  advance(std::chrono::seconds(1));
  EXPECT_FALSE(info(taskBar)->visible);
  EXPECT_FALSE(info(taskBar)->enabled);
  EXPECT_FALSE(info(desktop)->visible);
  const auto launcher = info(find(u"", u"Kestrum"));
  ASSERT_TRUE(launcher);
  EXPECT_TRUE(launcher->foreground);
  EXPECT_EQ(launcher->rect.right, 240);
  EXPECT_EQ(launcher->rect.bottom, 320);

  // The range includes 0xC1, which opened the calculator before, and gets the same one-second
  // wait.
  for (UINT key = 0xC1; key <= 0xCF; ++key) press(key);
  advance(std::chrono::seconds(1));
  EXPECT_EQ(calculator(), nullptr) << "the keys are the shell's now";
  EXPECT_FALSE(shell.process->ended());

  post_close(find(u"", u"Kestrum"));
  EXPECT_TRUE(shell.process->ended());
  EXPECT_FALSE(info(taskBar)->visible) << "closing is not the orderly exit";
}

}  // namespace
