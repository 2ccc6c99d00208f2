// The shell on a storage card coming back after a hard reset of the device
// with its own standard shell: nothing of the standard shell can be used at
// any moment of the boot, and the launcher ends in front with its shortcuts
// made again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ce/dialogs.h"
#include "common/config_record.h"
#include "common/password_hash.h"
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

// A device booted without its card has no shell; the card put back brings it
// back through the card's autorun copy, unless the shell was uninstalled.
TEST_F(RecoveryTest, TheCardPutBackBringsTheShellBackWhileItsStartUpListNamesIt) {
  const auto card_out_and_in = [&] {
    device().eject_card();
    idle();
    device().insert_card();
    advance(2s);
  };
  put(root + u"\\2577\\AUTOUSER.DAT", "RUN \"\\Storage Card\\tools\\scanner.exe\"\r\n");
  card_out_and_in();
  EXPECT_EQ(instances(shellPath), 0) << "an uninstalled shell stays off";

  list_for_start_up(shellPath);
  card_out_and_in();
  EXPECT_EQ(instances(shellPath), 1);
  ASSERT_NE(launcher(), nullptr);
  EXPECT_EQ(foreground(), launcher());
  EXPECT_FALSE(info(find(u"HHTaskBar", u""))->visible);

  card_out_and_in();
  EXPECT_EQ(instances(shellPath), 1) << "a running shell is not started twice";
}

// An installation prepared on a desktop with kestrum-config and put on a new
// card: the shell takes it over without a question and restarts the device
// once, then shows the prepared slots behind the prepared password.
TEST_F(RecoveryTest, APreparedConfigurationFromTheDesktopToolIsTakenOverWithOneRestart) {
  const auto dup = dir_.path() / "kestrum.dup";
  const std::string tool = ktest::built_module("kestrum-config").string();
  const std::string quoted = "'" + dup.string() + "'";
  ASSERT_EQ(std::system((tool + " new " + quoted + " 2>/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((tool + " slot " + quoted + " 2 '\\Windows\\calc.exe'").c_str()), 0);
  ASSERT_EQ(std::system(("echo 'desk top' | " + tool + " password " + quoted).c_str()), 0);
  std::ifstream in(dup, std::ios::binary);
  const std::string prepared(std::istreambuf_iterator<char>(in), {});
  ASSERT_EQ(prepared.size(), 10700u);
  put(root + u"\\kvo\\kestrum.dup", prepared);
  const DWORD boots = with([&] { return reg().dword(u"HKLM\\Comm", u"BootCount").value_or(0); });

  ASSERT_TRUE(start(shellPath).process);
  advance(5s);
  EXPECT_EQ(find(u"", u"Install Kestrum"), nullptr) << "no question";
  EXPECT_EQ(with([&] { return reg().dword(u"HKLM\\Comm", u"BootCount").value_or(0); }), boots + 1);
  EXPECT_FALSE(get(root + u"\\kvo\\kestrum.dup"));
  EXPECT_TRUE(get(recordPath) == prepared) << "the prepared record became the configuration";
  EXPECT_EQ(get(root + u"\\2577\\AUTOUSER.DAT"), "RUN \"\\Storage Card\\kvo\\Kestrum.exe\"\r\n");
  ASSERT_NE(launcher(), nullptr) << "started again by its start-up shortcut";
  EXPECT_EQ(foreground(), launcher());
  const auto slot = info(device().user().control(launcher(), IDC_SLOT_BUTTONS[1]));
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->visible);
  EXPECT_EQ(slot->title, u"calc ");
  ConfigRecord::Bytes raw{};
  std::copy(prepared.begin(), prepared.end(), raw.begin());
  EXPECT_TRUE(PasswordMatches(u"desk top", TextOf(ConfigRecord::Decode(raw).password)));
  screenshot(shots() / "prepared.png");
}

}  // namespace
