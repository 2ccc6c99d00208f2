// The kill button on the simulated device: armed by one press, it ends the
// program of the slot chosen next at the second press.
#include <gtest/gtest.h>

#include "admin/gate_fixture.h"

namespace {

class KillCommandTest : public ktest::GateFixture {
 protected:
  const std::u16string calc = u"\\Windows\\calc.exe";
  const std::u16string word = u"\\Windows\\pword.exe";

  void SetUp() override {
    GateFixture::SetUp();
    configure_slots({{1, calc}, {2, word}});
  }
  void tap_slot(int k) { tap(control(launcher(), IDC_SLOT_BUTTONS[k - 1])); }
  void kill_button() { command(ID_KILL_APPLICATION); }
  std::string caption(int k) { return kp::text::to_utf8(info(control(launcher(), IDC_SLOT_BUTTONS[k - 1]))->title); }
  // Back from the program's window to the launcher, as the bar leads back,
  // once the started slot's button takes taps again.
  void bring_launcher_forward() {
    advance(std::chrono::seconds(10));
    const HWND w = launcher();
    outside([&] { device().user().focus().set_foreground(w); });
    idle();
  }
};

TEST_F(KillCommandTest, ArmChooseAndKillWithThePassword) {
  start_shell();
  tap_slot(1);
  ASSERT_EQ(instances(calc), 1);
  bring_launcher_forward();
  const std::size_t lines = log_lines().size();

  kill_button();
  EXPECT_EQ(gate(), nullptr) << "arming asks nothing";
  tap_slot(2);
  EXPECT_EQ(instances(word), 0) << "an armed kill starts nothing";
  tap_slot(1);
  EXPECT_EQ(instances(calc), 1);
  kill_button();
  ASSERT_NE(gate(), nullptr);
  EXPECT_EQ(text_of(IDC_PASSWORD_CALLER_TEXT), u"") << "password or response";
  enter(kInitialPassword);
  idle();
  EXPECT_EQ(instances(calc), 0);
  EXPECT_EQ(events_since(lines), std::vector<std::string>{"36 Kill Application " + caption(1)});

  // Disarmed again: the next tap starts its program.
  tap_slot(2);
  EXPECT_EQ(instances(word), 1);
}

TEST_F(KillCommandTest, AProgramThatHasEndedIsToldAndTheEventLoggedAllTheSame) {
  start_shell();
  tap_slot(1);
  ASSERT_EQ(instances(calc), 1);
  outside([&] {
    for (const auto& p : kernel().processes())
      if (kp::text::equal_nocase(p->module_path(), calc)) kernel().terminate_process(*p, 0);
  });
  idle();
  ASSERT_EQ(instances(calc), 0);
  bring_launcher_forward();
  const std::size_t lines = log_lines().size();
  // Twice without a slot in between: the slot tapped last before arming.
  kill_button();
  kill_button();
  enter(kInitialPassword);
  EXPECT_TRUE(answer_message(u"Could not terminated App " + kp::text::from_utf8(caption(1))));
  EXPECT_EQ(events_since(lines), std::vector<std::string>{"36 Kill Application " + caption(1)});
}

TEST_F(KillCommandTest, CancellingTheGateLeavesTheKillDisarmed) {
  start_shell();
  kill_button();
  tap_slot(1);
  kill_button();
  press_cancel();
  tap_slot(1);
  EXPECT_EQ(instances(calc), 1) << "a tap starts its program again";
}

TEST_F(KillCommandTest, TheRecordsFlagsSwitchTheButtonAndItsPassword) {
  struct Case {
    const char* name;
    LONG enable, lock;
    bool killed;
  };
  for (const Case& c : {Case{"off", 0, 1, false}, Case{"without the password", 1, 0, true}}) {
    SCOPED_TRACE(c.name);
    configure([&](ConfigRecord& r) {
      r.enableKillButton = c.enable;
      r.lockKillProcess = c.lock;
    });
    auto shell = start_shell();
    tap_slot(1);
    ASSERT_EQ(instances(calc), 1);
    bring_launcher_forward();
    kill_button();
    tap_slot(1);
    kill_button();
    EXPECT_EQ(gate(), nullptr);
    idle();
    EXPECT_EQ(instances(calc), c.killed ? 0 : 1);
    outside([&] {
      for (const auto& p : kernel().processes())
        if (kp::text::equal_nocase(p->module_path(), calc)) kernel().terminate_process(*p, 0);
    });
    idle();
    close_shell(shell);
  }
}

}  // namespace
