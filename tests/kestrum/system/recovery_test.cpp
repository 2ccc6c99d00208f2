// The shell on a storage card coming back after a hard reset of the device
// with its own standard shell: nothing of the standard shell can be used at
// any moment of the boot, and the launcher ends in front with its shortcuts
// made again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "ce/dialogs.h"
#include "common/config_record.h"
#include "common/device_fixture.h"
#include "common/reset_block.h"
#include "resources/resource_ids.h"

using namespace std::chrono_literals;

namespace {

class RecoveryTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string shellPath = root + u"\\kvo\\Kestrum.exe";
  const std::u16string recordPath = root + u"\\kvo\\kestrum.dat";
  const std::string shortcut = "31#\"\\Storage Card\\kvo\\Kestrum.exe\"";

  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    install_module("Kestrum.exe", shellPath);
    install_module("Taskrail.exe", root + u"\\kvo\\Taskrail.exe");
    // The card has had the shell a while: its autorun copy is there.
    install_module("Kestrum.exe", root + u"\\2577\\autorun.exe");
    device().boot();
    idle();
  }

  HWND launcher() {
    HWND found = nullptr;
    outside([&] {
      for (const auto& w : device().user().windows())
        if (w.title == u"Kestrum" && device().user().control(w.handle, IDC_SLOT_BUTTONS[0])) found = w.handle;
    });
    return found;
  }
  bool start_menu_open() {
    const HWND menu = find(u"KpStartMenu", u"");
    return menu && info(menu)->visible;
  }
  // A tap on the task bar's start button, where it lies when it shows.
  void tap_start_button() {
    outside([&] {
      device().user().tap_down(12, 12);
      device().user().tap_up(12, 12);
    });
    idle();
  }
  void screenshot(const std::filesystem::path& file) {
    outside([&] { ASSERT_TRUE(device().user().write_screenshot(file.string())); });
  }
  // Where the boot's screenshots go: KESTRUM_SHOTS when set, to look at.
  std::filesystem::path shots() {
    const char* kept = std::getenv("KESTRUM_SHOTS");
    const std::filesystem::path folder = kept ? std::filesystem::path(kept) : dir_.path() / "shots";
    std::filesystem::create_directories(folder);
    return folder;
  }
  // The box that tells the clock was put back; null while there is none.
  HWND restore_box() {
    HWND box = nullptr;
    outside([&] {
      for (const auto& w : device().user().windows())
        for (const auto& c : device().user().children(w.handle))
          if (c.title.starts_with(u"Date Seted to Last Time Reset.")) box = w.handle;
    });
    return box;
  }
  void tap_button(HWND box, int id) {
    outside([&] { ASSERT_TRUE(device().user().tap(device().user().control(box, id))); });
    idle();
  }
};

TEST_F(RecoveryTest, AfterAHardResetTheLauncherComesBackAndTheStandardShellIsNeverUsable) {
  list_for_start_up(shellPath);
  ASSERT_TRUE(start(shellPath).process);
  advance(3s);
  ASSERT_NE(launcher(), nullptr);
  // The shell saved a time in 2026; the reset puts the clock back to 2008.
  ASSERT_EQ(get(root + u"\\2577\\AUTORUN.DLL").value_or("").size(), 40u);

  device().reset_hard();
  const auto folder = shots();
  HWND restoreBox = nullptr;
  int steps = 0;
  for (; steps < 60 && !restoreBox; ++steps) {
    advance(50ms);
    screenshot(folder / ("boot-" + std::to_string(steps) + ".png"));
    tap_start_button();
    EXPECT_FALSE(start_menu_open()) << "step " << steps;
    restoreBox = restore_box();
  }
  ASSERT_NE(restoreBox, nullptr) << "the clock restore box after " << steps << " steps";
  EXPECT_FALSE(info(find(u"HHTaskBar", u""))->visible);
  EXPECT_FALSE(info(find(u"HHTaskBar", u""))->enabled);
  // The user taps the top strip while the box waits: nothing opens.
  tap_start_button();
  screenshot(folder / "restore-box.png");
  EXPECT_FALSE(start_menu_open());

  tap_button(restoreBox, IDOK);
  advance(3s);
  screenshot(folder / "launcher.png");
  ASSERT_NE(launcher(), nullptr);
  EXPECT_EQ(foreground(), launcher());
  tap_start_button();
  EXPECT_FALSE(start_menu_open());
  for (const std::u16string path : {u"\\Windows\\StartUp\\Kestrum.lnk", u"\\Windows\\Start Menu\\Programs\\Kestrum.lnk",
                                    u"\\Windows\\Start Menu\\Kestrum.lnk"})
    EXPECT_EQ(get(path), shortcut) << kp::text::to_utf8(path);
  EXPECT_EQ(instances(shellPath), 1);
}

}  // namespace
