// The shell and its bar together over the device's own standard shell: a
// tap on a slot hands the top of the screen to the bar, the bar leads back,
// and the bar keeps the shell's autorun copy and swaps in its updates.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "common/config_record.h"
#include "common/reset_block.h"
#include "common/device_fixture.h"
#include "resources/resource_ids.h"

using namespace std::chrono_literals;

namespace {

class KioskTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string shellPath = root + u"\\kvo\\Kestrum.exe";
  const std::u16string barPath = root + u"\\kvo\\Taskrail.exe";
  const std::u16string recordPath = root + u"\\kvo\\kestrum.dat";
  const std::u16string autorunPath = root + u"\\2577\\autorun.exe";
  const std::u16string calcPath = u"\\Windows\\calc.exe";

  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    install_module("Kestrum.exe", shellPath);
    install_module("Taskrail.exe", barPath);
    // An installation the administrator has set up: its reset block and a
    // record with the calculator in the first slot.
    ConfigRecord record;
    SetText(record.slots[0].path, calcPath);
    put_bytes(recordPath, record.Encode());
    ResetBlock block;
    block.lastTime = {2025, 12, 1, 21, 8, 0, 0, 0};
    block.bootCount = 7;
    put_bytes(root + u"\\2577\\AUTORUN.DLL", block.Encode());
    device().boot();
    idle();
    // A device reset a few times since its last hard reset.
    ASSERT_EQ(with([&] { return reg().set_dword(u"HKLM\\Comm", u"BootCount", 7); }), ERROR_SUCCESS);
  }
  // A card that has had the shell a while: its autorun copy is there.
  void give_card_its_autorun_copy() { put(autorunPath, get(shellPath).value()); }
  void start_shell() {
    auto started = start(shellPath);
    ASSERT_TRUE(started.process) << started.detail;
    advance(1s);
  }

  HWND launcher() { return find(u"", u"Kestrum"); }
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
    bool tapped = false;
    outside([&] { tapped = device().user().tap(w); });
    ASSERT_TRUE(tapped);
    idle();
  }
};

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

}  // namespace
