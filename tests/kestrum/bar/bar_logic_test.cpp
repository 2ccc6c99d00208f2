// The bar's pieces: slot names, the task list and its bound, the status
// texts, and how the two pop-up menus are filled.
#include <gtest/gtest.h>

#include "bar/bar_menus.h"
#include "bar/bar_status.h"
#include "bar/slot_display_name.h"
#include "bar/task_list.h"
#include "common/device_fixture.h"
#include "resources/resource_ids.h"

namespace {

// Every expected name is the part after the last backslash less its final four characters.
// "Route.exe" gives "Route", while "abcd", which has no dot at all, loses all four and comes out
// empty, as ".exe" does.
TEST(SlotDisplayName, IsTheFileNameWithoutItsExtension) {
  const struct {
    std::u16string path, name;
  } cases[] = {
      {u"\\Program Files\\Route\\Route.exe", u"Route"},
      {u"Notes.txt", u"Notes"},
      {u"\\x.exe", u"x"},
      {u"\\.exe", u""},
      {u"\\Program Files\\abcd", u""},
      {u"\\Windows\\pword.EXE", u"pword"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(SlotDisplayName(c.path), c.name) << kp::text::to_utf8(c.path);
}

// Each title costs its own length plus one for the comma after it, so two titles of 100 make 202.
TEST(TaskList, HoldsWholeTitlesUpTo255Characters) {
  std::u16string list;
  const std::u16string title(100, u'a');
  EXPECT_TRUE(AppendTaskTitle(list, title));
  EXPECT_TRUE(AppendTaskTitle(list, title));
  EXPECT_EQ(list.size(), 202u);
  // 202 + 53 + 1 is 256, one over the bound, so the call returns false and leaves the list
  // untouched; 52 characters bring it to exactly 255.
  EXPECT_FALSE(AppendTaskTitle(list, std::u16string(53, u'b')));
  EXPECT_EQ(list.size(), 202u) << "a title that does not fit whole is left out";
  EXPECT_TRUE(AppendTaskTitle(list, std::u16string(52, u'b')));
  EXPECT_EQ(list.size(), kTaskListChars);
}

// The call shortens the list it is given: the title, its comma and a blank after the comma go. A
// blank before the comma stays with the title, hence "Calendar " with its trailing space.
TEST(TaskList, TitlesAreTakenAtTheCommas) {
  std::u16string remaining = u"Inbox, Calendar ,Notes,";
  EXPECT_EQ(TakeFirstTitle(remaining), u"Inbox");
  EXPECT_EQ(remaining, u"Calendar ,Notes,");
  EXPECT_EQ(TakeFirstTitle(remaining), u"Calendar ");
  EXPECT_EQ(TakeFirstTitle(remaining), u"Notes");
  EXPECT_EQ(remaining, u"");
}

// The match is on the whole title and its case, so "Kestrum 2" and "taskrail" still count as
// tasks. An untitled window never does.
TEST(TaskList, LeavesOutTheSystemsOwnWindows) {
  for (const char16_t* title : {u"", u"Kestrum", u"Taskrail", u"MS_SIPBUTTON"}) EXPECT_FALSE(IsTaskTitle(title));
  for (const char16_t* title : {u"Notes", u"Kestrum 2", u"taskrail"}) EXPECT_TRUE(IsTaskTitle(title));
  EXPECT_EQ(TrimBlanks(u"  Notes \t"), u"Notes");
}

// 255 is the value Windows reports when the battery level is not known, so it must not be printed
// as a percentage.
TEST(BarStatus, BatteryTextIsThePercentageOrUnknown) {
  EXPECT_EQ(BatteryText(87), u"87%");
  EXPECT_EQ(BatteryText(0), u"0%");
  EXPECT_EQ(BatteryText(100), u"100%");
  EXPECT_EQ(BatteryText(255), u"Unk");
}

// The caller keeps the step between calls. Six calls go once round the four frames and two
// further, which leaves the step at 2 and not at 6.
TEST(BarStatus, TheAnimationRunsFourFramesAndWraps) {
  int step = 0;
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) frames.push_back(NextActivityFrame(step));
  EXPECT_EQ(frames, (std::vector<int>{182, 183, 198, 196, 182, 183}));
  EXPECT_EQ(step, 2);
}

// Runs a menu filler on a real pop-up menu on the simulated device and reads back the entries it
// leaves.
class BarMenus : public ktest::KestrumDeviceFixture {
 protected:
  // The texts of a pop-up made like a resource's: `count` placeholders
  // `prefix`0.., commands from `first`, and `last` when given.
  std::vector<std::u16string> fill(const std::function<void(HMENU)>& filler, const std::u16string& prefix, int from,
                                   int count, const std::u16string& last = {}) {
    std::vector<std::u16string> texts;
    run_on_device([&] {
      HMENU popup = CreatePopupMenu();
      for (int i = 0; i < count; ++i) {
        const std::u16string text = prefix + kp::text::from_utf8(std::to_string(i + from));
        AppendMenuW(popup, MF_STRING, 100 + static_cast<UINT>(i), text.c_str());
      }
      if (!last.empty()) AppendMenuW(popup, MF_STRING, 999, last.c_str());
      filler(popup);
      // The count is taken after the filler has run, because entries left without a slot or title
      // are gone by then.
      for (int i = 0; i < GetMenuItemCount(popup); ++i) texts.push_back(MenuTextAt(popup, i));
      // No window owns this pop-up, so nothing else would free it.
      DestroyMenu(popup);
    });
    return texts;
  }
};

TEST_F(BarMenus, TheStartMenuShowsConfiguredSlotsInOrderThenReturnKestrum) {
  const struct {
    const char* name;
    std::vector<std::pair<int, std::u16string>> slots;
    std::vector<std::u16string> menu;
  } cases[] = {
      {"none", {}, {u"Return Kestrum"}},
      {"slots 1 and 3", {{0, u"\\Program Files\\Route.exe"}, {2, u"\\My Documents\\List.txt"}},
       {u"Route", u"List", u"Return Kestrum"}},
      {"a name beginning with App", {{0, u"\\Program Files\\AppCenter.exe"}, {1, u"\\Windows\\calc.exe"}},
       {u"AppCenter", u"calc", u"Return Kestrum"}},
      {"every slot", {}, {}},
      {"slot 12", {{11, u"\\Windows\\pword.exe"}}, {u"pword", u"Return Kestrum"}},
  };
  for (const auto& c : cases) {
    ConfigRecord record;
    // Slots are counted from 0 here, so index 11 is the twelfth slot.
    for (const auto& [slot, path] : c.slots) record.slots[static_cast<std::size_t>(slot)].path = MakeRecordText<254>(path);
    std::vector<std::u16string> menu = c.menu;
    if (std::string_view(c.name) == "every slot") {
      // Slots named like the placeholders of other slots are programs too.
      for (int k = 0; k < 12; ++k) {
        // The names run backwards: slot 0 is "App12" and slot 11 is "App1". A filler that told
        // unused placeholders by their text would drop these real programs.
        const std::u16string name = u"App" + kp::text::from_utf8(std::to_string(12 - k));
        record.slots[static_cast<std::size_t>(k)].path = MakeRecordText<254>(u"\\Windows\\" + name + u".exe");
        menu.push_back(name);
      }
      menu.push_back(u"Return Kestrum");
    }
    EXPECT_EQ(fill([&](HMENU popup) { FillStartMenu(popup, record); }, u"App", 1, 12, u"Return Kestrum"), menu)
        << c.name;
  }
}

TEST_F(BarMenus, TheTaskMenuGivesEachTitleItsPositionAndDropsTheRest) {
  const struct {
    std::u16string list;
    std::vector<std::u16string> menu;
  } cases[] = {
      {u"", {}},
      {u"Notes,", {u"Notes"}},
      {u"A,B,C,", {u"A", u"B", u"C"}},
      {u"Tasks,Inbox,", {u"Tasks", u"Inbox"}},
      {u"Mail, Inbox,", {u"Mail", u"Inbox"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fill([&](HMENU popup) { FillTaskMenu(popup, c.list); }, u"Task", 0, kBarTaskEntries), c.menu)
        << kp::text::to_utf8(c.list);
  // Forty short titles come to 150 characters with their commas, well below the list's 255, so it
  // is the number of menu entries that cuts them to W0 through W29.
  std::u16string many;
  std::vector<std::u16string> first30;
  for (int i = 0; i < 40; ++i) {
    many += u"W" + kp::text::from_utf8(std::to_string(i)) + u",";
    if (i < 30) first30.push_back(u"W" + kp::text::from_utf8(std::to_string(i)));
  }
  EXPECT_EQ(fill([&](HMENU popup) { FillTaskMenu(popup, many); }, u"Task", 0, kBarTaskEntries), first30);
}

}  // namespace
