// An administrator sets up a new kiosk on the device itself: the password,
// a slot for the calculator and one for a price list, saved, and the
// launcher then starts what it shows.
#include <gtest/gtest.h>

#include <chrono>

#include "admin/browser_driver.h"
#include "admin/launcher_driver.h"
#include "common/config_record.h"
#include "common/device_fixture.h"
#include "resources/resource_ids.h"

using namespace std::chrono_literals;

namespace {

class SlotSetupTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string shellPath = root + u"\\kvo\\Kestrum.exe";
  const std::u16string recordPath = root + u"\\kvo\\kestrum.dat";
  ktest::BrowserDriver ui{*this};
  ktest::LauncherDriver bar{*this};

  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    install_module("Kestrum.exe", shellPath);
    install_module("Taskrail.exe", root + u"\\kvo\\Taskrail.exe");
    // A kiosk just installed, its card's autorun copy made: the shell's
    // first start makes its record with the installation's password.
    put(root + u"\\2577\\autorun.exe", get(shellPath).value());
    put(u"\\My Documents\\Price list.txt", "Coffee 1.20\r\nTea 1.10\r\n");
    device().boot();
    idle();
    list_for_start_up(shellPath);
    auto started = start(shellPath);
    ASSERT_TRUE(started.process) << started.detail;
    advance(1s);
    ASSERT_NE(launcher(), nullptr);
  }

  HWND launcher() { return bar.launcher(); }
  HWND control(HWND parent, int id) {
    HWND w = nullptr;
    outside([&] { w = device().user().control(parent, id); });
    return w;
  }
  void tap(HWND w) { bar.tap(w); }
  void choose_for_slot(int k, const std::u16string& folder, const std::u16string& file) {
    tap(control(launcher(), IDC_SLOT_BUTTONS[k - 1]));
    ASSERT_NE(ui.browser(), nullptr) << "slot " << k << " opens the browser";
    ui.choose(folder, file);
  }
  std::u16string stored_path(int k) {
    const std::string bytes = get(recordPath).value_or("");
    ConfigRecord::Bytes raw{};
    EXPECT_EQ(bytes.size(), raw.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
    return TextOf(ConfigRecord::Decode(raw).slots[static_cast<std::size_t>(k - 1)].path);
  }
};

TEST_F(SlotSetupTest, AnAdministratorFillsTwoSlotsAndTheLauncherStartsThem) {
  const HWND slot1 = control(launcher(), IDC_SLOT_BUTTONS[0]), slot5 = control(launcher(), IDC_SLOT_BUTTONS[4]);
  EXPECT_FALSE(info(slot1)->visible) << "an empty kiosk shows no slots";

  // "Aplications" from the menu, then the installation's password.
  bar.run_guarded(u"Aplications", u"80716");
  ASSERT_EQ(find(u"", u"Lockword"), nullptr);
  EXPECT_TRUE(info(slot1)->visible) << "every slot can be tapped now";

  choose_for_slot(1, u"\\Windows\\", u"calc.exe");
  choose_for_slot(5, u"\\My Documents\\", u"Price list.txt");
  EXPECT_EQ(info(slot1)->title, u"calc ");
  EXPECT_EQ(info(slot5)->title, u"Price list");
  bar.tap_tool(ID_SAVE_SLOTS);

  EXPECT_EQ(stored_path(1), u"\\Windows\\calc.exe");
  EXPECT_EQ(stored_path(5), u"\\My Documents\\Price list.txt");
  EXPECT_TRUE(info(slot1)->visible);
  EXPECT_TRUE(info(slot5)->visible);
  EXPECT_FALSE(info(control(launcher(), IDC_SLOT_BUTTONS[1]))->visible);
  // Both buttons show an icon above their caption: pixels unlike the
  // button's plain face in the upper half of each.
  auto has_icon = [&](HWND button) {
    const RECT r = info(button)->rect;
    int unlike = 0;
    outside([&] {
      const std::uint32_t face = device().user().pixel(r.left + 2, r.top + 2);
      auto channel = [](std::uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); };
      for (int y = r.top + 3; y < (r.top + r.bottom) / 2; ++y)
        for (int x = r.left + 3; x < r.right - 3; ++x) {
          const std::uint32_t p = device().user().pixel(x, y);
          int distance = 0;
          for (int shift : {0, 8, 16}) distance += std::abs(channel(p, shift) - channel(face, shift));
          if (distance > 90) ++unlike;
        }
    });
    return unlike > 40;
  };
  EXPECT_TRUE(has_icon(slot1));
  EXPECT_TRUE(has_icon(slot5));

  tap(slot1);
  advance(500ms);
  const HWND calc = find(u"", u"Calculator");
  ASSERT_NE(calc, nullptr) << "slot 1 starts the calculator";
  EXPECT_EQ(foreground(), calc);
}

}  // namespace
