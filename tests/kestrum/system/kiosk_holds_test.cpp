// The kiosk holds where a user tried to get out: the storage card taken out
// while a program is in front, the shell killed, the screen turned. Kestrum
// and Taskrail run together over the device's own standard shell.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/config_record.h"
#include "common/device_fixture.h"
#include "common/reset_block.h"
#include "resources/resource_ids.h"

using namespace std::chrono_literals;

namespace {

class KioskHoldsTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string shellPath = root + u"\\kvo\\Kestrum.exe";
  const std::u16string barPath = root + u"\\kvo\\Taskrail.exe";
  const std::u16string calcPath = u"\\Windows\\calc.exe";

  // `live`: the device follows the host's clock, as kdevice runs it without
  // --sim, and the test waits in real time.
  void set_up(bool live) {
    if (live) {
      auto o = options();
      o.mode = kp::kernel::TimeMode::Live;
      make_device(o);
    }
    install_module("Kestrum.exe", shellPath);
    install_module("Taskrail.exe", barPath);
    put(root + u"\\2577\\autorun.exe", get(shellPath).value());
    ConfigRecord record;
    SetText(record.slots[0].path, calcPath);
    put_bytes(root + u"\\kvo\\kestrum.dat", record.Encode());
    ResetBlock block;
    block.lastTime = {2026, 12, 1, 21, 8, 0, 0, 0};
    block.bootCount = 7;
    put_bytes(root + u"\\2577\\AUTORUN.DLL", block.Encode());
    device().boot();
    idle();
    ASSERT_EQ(with([&] { return reg().set_dword(u"HKLM\\Comm", u"BootCount", 7); }), ERROR_SUCCESS);
  }
  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    set_up(false);
  }

  // Device time passes: advanced in a simulation, waited for when live.
  void pass(std::chrono::milliseconds d) {
    if (device().kernel().scheduler().mode() == kp::kernel::TimeMode::Live) {
      std::this_thread::sleep_for(d);
      idle();
    } else {
      advance(d);
    }
  }
  void start_shell() {
    auto started = start(shellPath);
    ASSERT_TRUE(started.process) << started.detail;
    pass(1500ms);
  }
  HWND launcher() {
    HWND found = nullptr;
    outside([&] {
      for (const auto& w : device().user().windows())
        if (w.title == u"Kestrum" && device().user().control(w.handle, IDC_SLOT_BUTTONS[0])) found = w.handle;
    });
    return found;
  }
  HWND bar() { return find(u"", u"Taskrail"); }
  HWND control(HWND parent, int id) {
    HWND w = nullptr;
    outside([&] { w = device().user().control(parent, id); });
    return w;
  }
  bool visible(HWND w) {
    const auto i = info(w);
    return i && i->visible;
  }
  void tap(HWND w) {
    ASSERT_NE(w, nullptr);
    outside([&] { device().user().tap(w); });
    idle();
  }
  void press(UINT vk) {
    outside([&] { device().user().press_key(vk); });
    idle();
  }
  std::shared_ptr<kp::kernel::Process> process_of(const std::u16string& path) {
    std::shared_ptr<kp::kernel::Process> found;
    outside([&] {
      for (const auto& p : kernel().processes())
        if (!p->ended() && kp::text::equal_nocase(p->module_path(), path)) found = p;
    });
    return found;
  }
  static std::vector<LONG> edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

  // The card goes while the calculator is in front: the shell stays, the
  // application keys stay with it, and the bar still leads home.
  void take_the_card_out_with_a_program_in_front() {
    start_shell();
    ASSERT_NE(launcher(), nullptr);
    const auto shell = process_of(shellPath);
    tap(control(launcher(), IDC_SLOT_BUTTONS[0]));
    pass(1000ms);
    const HWND calc = find(u"", u"Calculator");
    ASSERT_NE(calc, nullptr);
    ASSERT_TRUE(visible(bar()));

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
    pass(1000ms);
    EXPECT_EQ(foreground(), launcher());
    insert();
  }
};

TEST_F(KioskHoldsTest, TakingTheCardOutLeavesTheKioskInPlace) { take_the_card_out_with_a_program_in_front(); }

class LiveKioskHoldsTest : public KioskHoldsTest {
 protected:
  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    set_up(true);
  }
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
