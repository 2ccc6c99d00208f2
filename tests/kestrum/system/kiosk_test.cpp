// The shell and its bar together over the device's own standard shell: a
// tap on a slot hands the top of the screen to the bar, the bar leads back,
// and the bar keeps the shell's autorun copy and swaps in its updates.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "resources/resource_ids.h"
#include "system/kiosk_fixture.h"

using namespace std::chrono_literals;

namespace {

class KioskTest : public ktest::KioskFixture {};

TEST_F(KioskTest, ASlotHandsTheTopOfTheScreenToTheBarWhichLeadsBack) {
  give_card_its_autorun_copy();
  start_shell();
  ASSERT_NE(bar(), nullptr) << "the shell starts its bar";
  EXPECT_FALSE(visible(bar())) << "the bar hides while the shell is in front";

  const HWND slot = control(launcher(), IDC_SLOT_BUTTONS[0]);
  tap(slot);
  advance(500ms);
  const HWND calc = find(u"", u"Calculator");
  ASSERT_NE(calc, nullptr);
  EXPECT_EQ(foreground(), calc);
  ASSERT_TRUE(visible(bar()));
  const RECT r = info(bar())->rect;
  const RECT taskBar = info(find(u"HHTaskBar", u""))->rect;
  EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
            std::vector<LONG>({taskBar.left, taskBar.top, taskBar.right, taskBar.bottom}));
  EXPECT_EQ(info(control(bar(), IDC_BAR_TITLE))->title, u"Calculator");

  // The slot stays locked for ten seconds of the device's time.
  advance(9s);
  EXPECT_FALSE(info(slot)->enabled);
  advance(1s);
  EXPECT_TRUE(info(slot)->enabled);

  // "Return Kestrum", the start menu's last entry, brings the launcher back.
  tap(control(bar(), IDC_BAR_START));
  const auto menu = open_menu();
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.back(), u"Return Kestrum");
  choose(menu.size() - 1);
  advance(500ms);
  EXPECT_EQ(foreground(), launcher());
  EXPECT_FALSE(visible(bar()));

  // The running calculator is brought forward rather than started again;
  // the bar's close button then ends it and the launcher is in front.
  tap(slot);
  advance(500ms);
  EXPECT_EQ(instances(calcPath), 1);
  EXPECT_EQ(foreground(), calc);
  EXPECT_TRUE(visible(bar()));
  // The tap made the bar the front window; a tick hands the front on and
  // the next one hides the bar.
  tap(control(bar(), IDC_BAR_CLOSE));
  advance(1s);
  EXPECT_EQ(instances(calcPath), 0);
  EXPECT_EQ(foreground(), launcher());
  EXPECT_FALSE(visible(bar()));
}

// Turned, the bar's tap that hands the front back lands on the launcher's
// menu bar; a program the bar closes must leave the launcher in front
// without its menu opening by itself.
TEST_F(KioskTest, TurnedTheBarsCloseButtonLeavesTheLauncherInFrontWithItsMenuClosed) {
  give_card_its_autorun_copy();
  start_shell();
  outside([&] { device().user().set_orientation(true); });
  advance(1s);
  tap(control(launcher(), IDC_SLOT_BUTTONS[0]));
  advance(1s);
  ASSERT_EQ(instances(calcPath), 1);
  tap(control(bar(), IDC_BAR_CLOSE));
  advance(2s);
  EXPECT_EQ(instances(calcPath), 0);
  EXPECT_EQ(foreground(), launcher());
  EXPECT_TRUE(open_menu().empty());
  EXPECT_FALSE(visible(bar()));
}

TEST_F(KioskTest, OnAFreshCardTheBarMakesTheAutorunCopyAndTheShellComesBack) {
  start_shell();
  advance(3s);
  EXPECT_EQ(get(autorunPath), get(shellPath));
  EXPECT_EQ(instances(shellPath), 1);
  EXPECT_NE(launcher(), nullptr);
  EXPECT_EQ(foreground(), launcher());
  // Whichever bar survived the restart, the next tap has one over the task bar.
  tap(control(launcher(), IDC_SLOT_BUTTONS[0]));
  advance(1s);
  EXPECT_EQ(instances(barPath), 1);
  EXPECT_TRUE(visible(bar()));
}

TEST_F(KioskTest, TheBarSwapsInANewShellFromTheUpdateFolder) {
  give_card_its_autorun_copy();
  start_shell();
  std::ifstream in(ktest::built_module("kestrum_hooked_shell.exe"), std::ios::binary);
  const std::string newer(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(newer.empty());
  ASSERT_NE(get(shellPath), newer);
  put(root + u"\\kvo\\update\\Kestrum.exe", newer);
  put(root + u"\\kvo\\update\\update.ini", "[Files]\r\n");
  advance(3s);
  EXPECT_EQ(get(shellPath), newer);
  EXPECT_FALSE(get(root + u"\\kvo\\update\\Kestrum.exe").has_value());
  EXPECT_TRUE(get(root + u"\\kvo\\update\\update.ini").has_value()) << "the update list is not the bar's";
  EXPECT_EQ(instances(shellPath), 1);
  EXPECT_NE(launcher(), nullptr);
  tap(control(launcher(), IDC_SLOT_BUTTONS[0]));
  advance(1s);
  EXPECT_EQ(instances(barPath), 1);
  EXPECT_TRUE(visible(bar()));
}

// The administrator leaves the kiosk: the device's own shell is whole again,
// its task bar in front and its application keys starting their programs.
TEST_F(KioskTest, ExitGivesTheDeviceBackToItsOwnShell) {
  give_card_its_autorun_copy();
  ConfigRecord record;
  SetText(record.slots[0].path, calcPath);
  SetText(record.password, u"80716");
  put_bytes(recordPath, record.Encode());
  start_shell();
  tap(control(launcher(), IDC_SLOT_BUTTONS[0]));
  advance(1s);
  ASSERT_EQ(instances(calcPath), 1);
  ASSERT_NE(bar(), nullptr);
  const HWND shell = launcher();
  outside([&] { device().user().focus().set_foreground(shell); });
  advance(1s);

  outside([&] { device().user().post(shell, WM_COMMAND, ID_EXIT, 0); });
  idle();
  const HWND question = message_box(u"Exit Kestrum Agent");
  ASSERT_NE(question, nullptr);
  tap(control(question, IDYES));
  const HWND gate = find(u"", u"Lockword");
  ASSERT_NE(gate, nullptr);
  outside([&] { device().user().type_text(u"80716"); });
  tap(control(gate, IDOK));
  advance(2s);

  EXPECT_EQ(instances(shellPath), 0);
  EXPECT_EQ(instances(barPath), 0);
  EXPECT_EQ(instances(calcPath), 0);
  const HWND taskBar = find(u"HHTaskBar", u"");
  ASSERT_TRUE(visible(taskBar));
  EXPECT_TRUE(info(taskBar)->enabled);
  EXPECT_TRUE(visible(find(u"DesktopExplorerWindow", u"Desktop")));
  // The device's shell takes its keys back and answers them again.
  outside([&] { device().user().press_key(VK_APP1); });
  advance(1s);
  EXPECT_EQ(instances(calcPath), 1);
}

}  // namespace
