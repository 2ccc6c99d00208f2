// Kestrum.exe against what would lose the administrator's configuration or
// leave the user outside the kiosk: a missing reset block, a read-only
// record, a reset block of garbage, a turned screen and a bar that ended.
#include <gtest/gtest.h>

#include "common/reset_block.h"
#include "resources/resource_ids.h"
#include "shell/launcher_fixture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class LauncherHoldsTest : public ktest::LauncherFixture {
 protected:
  bool slot_shown(int k) {
    const auto i = info(control(launcher(), IDC_SLOT_BUTTONS[static_cast<std::size_t>(k - 1)]));
    return i && i->visible;
  }
  RECT rect_of(int id) { return info(control(launcher(), id)).value().rect; }
  void turn(bool landscape) {
    outside([&] { device().user().set_orientation(landscape); });
    idle();
  }
};

// A block deleted, or a new card with the old record copied on, is no first
// start for the record: its slots and password stay.
TEST_F(LauncherHoldsTest, AMissingResetBlockKeepsTheRecord) {
  configure_slots({{1, u"\\Windows\\calc.exe"}});
  const std::string record = get(recordPath).value();
  remove(blockPath);
  start_shell();
  EXPECT_EQ(get(recordPath), record);
  EXPECT_TRUE(slot_shown(1));
  EXPECT_EQ(get(blockPath).value_or("").size(), 40u) << "the block is made anew";
}

TEST_F(LauncherHoldsTest, AReadOnlyRecordIsRead) {
  configure_slots({{2, u"\\Windows\\calc.exe"}});
  set_attributes(recordPath, FILE_ATTRIBUTE_READONLY);
  start_shell();
  EXPECT_TRUE(slot_shown(2));
  EXPECT_FALSE(slot_shown(1));
}

// Garbage where the saved time belongs is no saved time: no clock is put
// back and nothing is said, at this start or any other.
TEST_F(LauncherHoldsTest, AResetBlockOfGarbageShowsNoClockMessage) {
  close_shell(start_shell());
  ResetBlock month13;
  month13.lastTime = {2024, 13, 0, 10, 12, 0, 0, 0};
  month13.bootCount = 7;
  const auto month13Bytes = month13.Encode();
  const std::pair<const char*, std::string> cases[] = {
      {"all 0xFF", std::string(40, '\xff')},
      {"month 13", std::string(month13Bytes.begin(), month13Bytes.end())},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    put(blockPath, bytes);
    auto shell = start_shell();
    std::u16string text;
    EXPECT_EQ(message_box(text), nullptr) << kp::text::to_utf8(text);
    EXPECT_EQ(utc().wYear, 2024);
    EXPECT_EQ(utc().wMonth, 3);
    close_shell(shell);
  }
}

// Turned, the launcher covers the whole new screen and every slot and the
// status row stay above the menu bar; turned back, the dialog's own grid.
TEST_F(LauncherHoldsTest, ATurnedScreenIsCoveredWithEveryRowAboveTheMenuBar) {
  std::vector<std::pair<int, std::u16string>> slots;
  for (int k = 1; k <= 12; ++k) slots.emplace_back(k, u"\\Windows\\calc.exe");
  configure_slots(slots);
  start_shell();
  std::vector<int> ids(IDC_SLOT_BUTTONS, IDC_SLOT_BUTTONS + 12);
  ids.insert(ids.end(), {IDC_BATTERY_BUTTON, IDC_BATTERY_TEXT, IDC_CLOCK_BUTTON, IDC_CLOCK_TEXT});
  std::vector<RECT> portrait;
  for (int id : ids) portrait.push_back(rect_of(id));

  struct Case {
    bool landscape;
    LONG width, height;
  };
  for (const Case c : {Case{true, 320, 240}, Case{false, 240, 320}, Case{true, 320, 240}}) {
    SCOPED_TRACE(c.landscape ? "landscape" : "portrait");
    turn(c.landscape);
    const RECT shell = info(launcher())->rect;
    EXPECT_EQ(shell.right, c.width);
    EXPECT_EQ(shell.bottom, c.height);
    const LONG menuBarTop = c.height - 26;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const RECT r = rect_of(ids[i]);
      EXPECT_LE(r.right, c.width) << ids[i];
      EXPECT_LE(r.bottom, menuBarTop) << ids[i];
      EXPECT_GE(r.top, shell.top) << ids[i];
      for (std::size_t j = 0; j < i; ++j) {
        const RECT o = rect_of(ids[j]);
        const bool overlap = r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom;
        EXPECT_FALSE(overlap && i < 12 && j < 12) << ids[i] << " over " << ids[j];
      }
    }
  }
  turn(false);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const RECT r = rect_of(ids[i]), p = portrait[i];
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
              std::vector<LONG>({p.left, p.top, p.right, p.bottom}))
        << ids[i];
  }
}

// While a program is in front the bar is the user's only way back: the
// heartbeat starts it again when it has ended.
TEST_F(LauncherHoldsTest, ABarThatEndsWhileAProgramIsInFrontIsStartedAgain) {
  start_shell();
  ASSERT_EQ(standIns.barStarts, 1);
  ktest::StartProgramInFront(*this);
  outside([&] {
    for (const auto& p : kernel().processes())
      if (!p->ended() && kp::text::equal_nocase(p->module_path(), barPath)) kernel().terminate_process(*p, 1);
  });
  idle();
  ASSERT_EQ(find(u"", u"Taskrail"), nullptr);
  advance(seconds(1));
  EXPECT_EQ(standIns.barStarts, 2);
  EXPECT_NE(find(u"", u"Taskrail"), nullptr);
  ASSERT_FALSE(standIns.barTexts.empty());
  EXPECT_EQ(standIns.barTexts.back(), u"10");
}

}  // namespace
