// The kiosk holds where a user tried to get out: the storage card taken out
// while a program is in front, the shell killed, the screen turned. Kestrum
// and Taskrail run together over the device's own standard shell.
#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "system/kiosk_fixture.h"

using namespace std::chrono_literals;

namespace {

class KioskHoldsTest : public ktest::KioskFixture {
 protected:
  void set_up(bool live) {
    KioskFixture::set_up(live);
    give_card_its_autorun_copy();
  }
  void SetUp() override { set_up(false); }

  static std::vector<LONG> edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

  // The card goes while the calculator is in front: the shell stays, the
  // application keys stay with it, and the bar still leads home.
  void take_the_card_out_with_a_program_in_front() {
    start_shell();
    ASSERT_TRUE(eventually([&] { return launcher() && visible(control(launcher(), IDC_SLOT_BUTTONS[0])); }));
    const auto shell = process_of(shellPath);
    tap(control(launcher(), IDC_SLOT_BUTTONS[0]));
    ASSERT_TRUE(eventually([&] { return find(u"", u"Calculator") && visible(bar()); }));
    const HWND calc = find(u"", u"Calculator");

    eject();
    pass(2500ms);
    EXPECT_NE(launcher(), nullptr) << "the shell was not closed";
    EXPECT_FALSE(shell->ended());
    for (UINT key : {VK_APP2, VK_APP3, VK_APP4}) press(key);
    pass(1000ms);
    EXPECT_EQ(find(u"", u"File Explorer"), nullptr);
    EXPECT_EQ(find(u"", u"Internet Explorer"), nullptr);
    EXPECT_FALSE(visible(find(u"HHTaskBar", u"")));
    EXPECT_EQ(foreground(), calc);

    tap(control(bar(), IDC_BAR_START));
    const auto menu = open_menu();
    ASSERT_FALSE(menu.empty());
    choose(menu.size() - 1);
    EXPECT_TRUE(eventually([&] { return foreground() == launcher() && !visible(bar()); }));
    insert();
  }
};

TEST_F(KioskHoldsTest, TakingTheCardOutLeavesTheKioskInPlace) { take_the_card_out_with_a_program_in_front(); }

class LiveKioskHoldsTest : public KioskHoldsTest {
 protected:
  void SetUp() override { set_up(true); }
};

TEST_F(LiveKioskHoldsTest, TakingTheCardOutLeavesTheKioskInPlace) { take_the_card_out_with_a_program_in_front(); }

TEST_F(KioskHoldsTest, AKilledShellComesBackAndHoldsTheKeysAgain) {
  start_shell();
  tap(control(launcher(), IDC_SLOT_BUTTONS[0]));
  pass(1000ms);
  const auto shell = process_of(shellPath);
  ASSERT_TRUE(shell);
  outside([&] { kernel().terminate_process(*shell, 1); });
  idle();
  ASSERT_EQ(launcher(), nullptr);
  pass(2000ms);
  EXPECT_NE(launcher(), nullptr);
  EXPECT_EQ(instances(shellPath), 1);
  EXPECT_EQ(instances(barPath), 1);
  press(VK_APP2);
  pass(1000ms);
  EXPECT_EQ(find(u"", u"File Explorer"), nullptr) << "the key is the shell's again";
  EXPECT_FALSE(visible(find(u"HHTaskBar", u"")));
}

TEST_F(KioskHoldsTest, TheScreenTurnedWithAProgramInFrontKeepsTheBarOverTheTaskBar) {
  start_shell();
  tap(control(launcher(), IDC_SLOT_BUTTONS[0]));
  pass(1000ms);
  ASSERT_TRUE(visible(bar()));
  for (bool landscape : {true, false}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    outside([&] { device().user().set_orientation(landscape); });
    pass(1000ms);
    EXPECT_EQ(edges(info(bar())->rect), edges(info(find(u"HHTaskBar", u""))->rect));
    const RECT shell = info(launcher())->rect;
    EXPECT_EQ(shell.right, landscape ? 320 : 240);
    EXPECT_EQ(shell.bottom, landscape ? 240 : 320);
  }
}

}  // namespace
