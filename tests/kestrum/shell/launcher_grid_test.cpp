// The launcher's grid on the simulated device: the configured slots show
// their programs' captions, empty ones leave their gaps.
#include <gtest/gtest.h>

#include "common/config_record.h"
#include "resources/resource_ids.h"
#include "shell/launcher_fixture.h"

namespace {

class LauncherGridTest : public ktest::LauncherFixture {
 protected:
  void configure(const std::vector<std::pair<int, std::u16string>>& slots) { configure_slots(slots); }
};

TEST_F(LauncherGridTest, OnlyConfiguredSlotsShowAndTheOthersKeepTheirGaps) {
  configure({{7, u"\\Windows\\calc.exe"}, {12, u"\\Program Files\\abcdefghijklmnopqrst.exe"}});
  start_shell();
  const HWND shell = launcher();
  std::vector<kp::user::WindowInfo> buttons;
  for (int id : IDC_SLOT_BUTTONS) buttons.push_back(*info(control(shell, id)));
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    SCOPED_TRACE("slot " + std::to_string(k + 1));
    const bool configured = k == 6 || k == 11;
    EXPECT_EQ(buttons[k].visible, configured);
    EXPECT_EQ(buttons[k].enabled, configured);
    if (!configured) {
      EXPECT_EQ(kp::text::to_utf8(buttons[k].title), "App" + std::to_string(k + 1));
    }
  }
  EXPECT_EQ(buttons[6].title, u"calc ");
  EXPECT_EQ(buttons[11].title, u"abcdefghijklmn opqrst");
  // Slot 7 is the first of the third row: below slot 4, left of slot 8.
  EXPECT_EQ(buttons[6].rect.left, buttons[3].rect.left);
  EXPECT_GT(buttons[6].rect.top, buttons[3].rect.bottom - 1);
  EXPECT_EQ(buttons[6].rect.top, buttons[7].rect.top);
}

// A program's button shows the program's own icon above its caption, on
// the launcher's button colour.
TEST_F(LauncherGridTest, ASlotShowsItsProgramsIconOnTheButtonColour) {
  configure({{1, program}});
  start_shell();
  const auto button = info(control(launcher(), IDC_SLOT_BUTTONS[0]));
  ASSERT_TRUE(button && button->visible);
  auto pixel = [&](int x, int y) {
    std::uint32_t p = 0;
    outside([&] { p = device().user().pixel(x, y); });
    return p & 0xFFFFFF;
  };
  const int middle = (button->rect.left + button->rect.right) / 2;
  // The centre of the shell's icon is its orange tile; the face around it
  // is the launcher's green-grey RGB(143, 160, 144).
  EXPECT_EQ(pixel(middle, button->rect.top + 3 + 16), 0xF0A032u);
  EXPECT_EQ(pixel(button->rect.left + 4, button->rect.bottom - 4), 0x8FA090u);
  EXPECT_EQ(button->title, u"Kestrum ");
}

}  // namespace
