// Menus: items by position and by command, the task-menu way of filling
// slots, and TrackPopupMenu's choice or cancellation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/menus.h"
#include "controls/menu_tracker.h"
#include "controls_fixture.h"

namespace {

const kp::res::MenuItem kSubItems[] = {kp::res::item(501, u"Deep")};
// Positions count the separator: 0 Configuration, 1 Aplications, 2 the separator, 3 Suspend
// (grayed), 4 More, 5 Exit. The tests below tap and query by these numbers, so a change of order
// here breaks them.
const kp::res::MenuItem kItems[] = {
    kp::res::item(32771, u"Configuration"),
    kp::res::item(32811, u"Aplications"),
    kp::res::separator(),
    kp::res::item(32790, u"Suspend", MF_GRAYED),
    kp::res::popup(u"More", kSubItems),
    kp::res::item(32773, u"Exit"),
};
// What LoadMenuW gives is the bar, whose only entry is the pop-up; the tests reach the items
// through GetSubMenu(..., 0).
const kp::res::MenuItem kBar[] = {kp::res::popup(u"Menu", kItems)};
const kp::res::Menu kMenus[] = {{145, kBar}};
const kp::res::ResourceTable kTable{.menus = kMenus};

LRESULT owner_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) {
    // The pointer is null until SetWindowLongW has stored it, so a command that came earlier would
    // be dropped.
    if (auto* seen = reinterpret_cast<std::vector<int>*>(GetWindowLongW(h, GWL_USERDATA))) seen->push_back(LOWORD(wp));
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

class MenuTest : public ctest::ControlsFixture {
 protected:
  // A program with a window that owns the pop-up of menu 145 shown at
  // (x, y) with `flags`; what reaches its window lands in `commands`.
  void track(int x, int y, UINT flags) {
    // start() and idle() come back while the program is still inside TrackPopupMenuEx, with the
    // menu open. The test then taps, and only a choice or a cancellation lets the lines after that
    // call run.
    add_program(u"menus", [this, x, y, flags](const std::u16string&) {
      use_resources(kTable);
      WNDCLASSW wc{};
      wc.lpfnWndProc = owner_proc;
      wc.lpszClassName = u"Owner";
      RegisterClassW(&wc);
      HWND owner = CreateWindowExW(0, u"Owner", u"Owner", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
      SetWindowLongW(owner, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&commands));
      HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(145));
      returned = TrackPopupMenuEx(GetSubMenu(menu, 0), flags, x, y, owner, nullptr);
      // Tells a menu that has returned from one that is still open or whose program ended inside
      // it.
      tracked = true;
      // What the menu posted arrives now.
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      // Destroying the bar takes its pop-ups along, so the handle from GetSubMenu needs no call of
      // its own.
      DestroyMenu(menu);
      return 0;
    });
    start(u"menus");
    idle();
  }
  // One entry for each open level, the outermost first, and empty when no menu is open. It is a
  // copy: take it again after each tap that opens, closes or scrolls something.
  std::vector<kp::controls::MenuTracker::ShownMenu> shown() {
    std::vector<kp::controls::MenuTracker::ShownMenu> s;
    outside([&] { s = basic_controls().tracker().shown(); });
    return s;
  }
  // `level` 0 is the first pop-up and 1 the one opened from it. A failed ASSERT_GT leaves only
  // this helper, so the calling test goes on without the tap.
  void tap_item(std::size_t level, std::size_t index) {
    auto s = shown();
    ASSERT_GT(s.size(), level);
    const RECT r = s[level].items.at(index).rect;
    tap_at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::vector<int> commands;
  // With TPM_RETURNCMD this holds a command number, otherwise TRUE or FALSE; -1 is none of these
  // and means that the call has not returned.
  BOOL returned = -1;
  bool tracked = false;
};

TEST_F(MenuTest, ItemsByPositionAndByCommand) {
  // Filled inside the program, where the menu handles live, and compared after idle(), when the
  // program is done.
  struct Result {
    int count = 0, sub_count = 0;
    UINT id0 = 0, id_popup = 0, id_beyond = 0;
    std::u16string by_position, by_command, deep, after_modify, after_remove;
    int short_copy = 0;
    std::u16string short_text;
    UINT state = 0;
    UINT old_enable = 0, old_check = 0, missing = 0;
  } r;
  add_program(u"menus", [&](const std::u16string&) {
    use_resources(kTable);
    HMENU bar = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(145));
    HMENU menu = GetSubMenu(bar, 0);
    r.count = GetMenuItemCount(menu);
    r.sub_count = GetMenuItemCount(GetSubMenu(menu, 4));
    r.id0 = GetMenuItemID(menu, 0);
    // Position 4 is a pop-up, which has no command of its own, so the answer is the same
    // 0xFFFFFFFF as for position 99, which does not exist.
    r.id_popup = GetMenuItemID(menu, 4);
    r.id_beyond = GetMenuItemID(menu, 99);
    WCHAR text[64];
    GetMenuStringW(menu, 1, text, 64, MF_BYPOSITION);
    r.by_position = text;
    GetMenuStringW(menu, 32773, text, 64, MF_BYCOMMAND);
    r.by_command = text;
    // By command reaches into pop-ups.
    GetMenuStringW(bar, 501, text, 64, MF_BYCOMMAND);
    r.deep = text;
    // The size counts the terminator: 5 leaves room for four characters, so "Configuration"
    // becomes "Conf" and the result is 4.
    r.short_copy = GetMenuStringW(menu, 0, text, 5, MF_BYPOSITION);
    r.short_text = text;
    r.state = GetMenuState(menu, 32790, MF_BYCOMMAND);
    // The item keeps its number 32811 and its place, which is why the new text is read from
    // position 1.
    ModifyMenuW(menu, 32811, MF_BYCOMMAND | MF_STRING, 32811, u"Kestrum");
    GetMenuStringW(menu, 1, text, 64, MF_BYPOSITION);
    r.after_modify = text;
    // With the separator gone, Suspend moves from position 3 to 2; the commands that follow still
    // find their items, as they go by number.
    RemoveMenu(menu, 2, MF_BYPOSITION);
    GetMenuStringW(menu, 2, text, 64, MF_BYPOSITION);
    r.after_remove = text;
    // Both calls give the state from before the change: MF_GRAYED for Suspend here, and 0 for the
    // unchecked Configuration next.
    r.old_enable = EnableMenuItem(menu, 32790, MF_BYCOMMAND | MF_ENABLED);
    r.old_check = CheckMenuItem(menu, 32771, MF_BYCOMMAND | MF_CHECKED);
    // No item has the number 4242, and that is told by 0xFFFFFFFF, since 0 is a valid earlier
    // state.
    r.missing = EnableMenuItem(menu, 4242, MF_BYCOMMAND);
    DestroyMenu(bar);
    return 0;
  });
  start(u"menus");
  idle();
  EXPECT_EQ(r.count, 6);
  EXPECT_EQ(r.sub_count, 1);
  EXPECT_EQ(r.id0, 32771u);
  EXPECT_EQ(r.id_popup, 0xFFFFFFFFu);
  EXPECT_EQ(r.id_beyond, 0xFFFFFFFFu);
  EXPECT_EQ(r.by_position, u"Aplications");
  EXPECT_EQ(r.by_command, u"Exit");
  EXPECT_EQ(r.deep, u"Deep");
  EXPECT_EQ(r.short_copy, 4);
  EXPECT_EQ(r.short_text, u"Conf");
  EXPECT_EQ(r.state, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(r.after_modify, u"Kestrum");
  EXPECT_EQ(r.after_remove, u"Suspend");
  EXPECT_EQ(r.old_enable, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(r.old_check, 0u);
  EXPECT_EQ(r.missing, 0xFFFFFFFFu);
}

// Slots named "Task..." receive titles; the ones left over are removed by
// position, looking at the same position again after each removal.
TEST_F(MenuTest, SlotsFilledAndTheRestRemovedByPosition) {
  // The numbers do not run in order (32814, then 32798), so a slot's number has to be asked for by
  // its position and cannot be counted up.
  static const kp::res::MenuItem slots[] = {
      kp::res::item(32814, u"Task0"), kp::res::item(32798, u"Task1"), kp::res::item(32799, u"Task2"),
      kp::res::item(32800, u"Task3"), kp::res::item(32801, u"Task4"),
  };
  static const kp::res::MenuItem bar[] = {kp::res::popup(u"Menu", slots)};
  static const kp::res::Menu menus[] = {{146, bar}};
  static const kp::res::ResourceTable table{.menus = menus};
  struct Case {
    std::vector<std::u16string> titles;
  };
  // No titles, one, some, and as many as there are slots. A title must not begin with "Task", or
  // the clean-up would take it for an empty slot.
  const Case cases[] = {{{}}, {{u"Inbox"}}, {{u"Inbox", u"Calendar", u"Notes"}}, {{u"1", u"2", u"3", u"4", u"5"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.titles.size());
    std::vector<std::u16string> left;
    add_program(u"tasks", [&](const std::u16string&) {
      use_resources(table);
      HMENU loaded = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(146));
      HMENU menu = GetSubMenu(loaded, 0);
      // Changing a text leaves the count alone, so it can be read once here; the removing loop
      // below has to read it afresh on each pass.
      const int count = GetMenuItemCount(menu);
      for (int i = 0; i < count && static_cast<std::size_t>(i) < c.titles.size(); ++i)
        ModifyMenuW(menu, GetMenuItemID(menu, i), MF_BYCOMMAND | MF_STRING, GetMenuItemID(menu, i), c.titles[i].c_str());
      WCHAR text[256];
      // With the one title "Inbox", p goes to 1 and stays there: Task1 is removed, Task2 slides
      // into position 1, and so on until the count is 1. Stepping p after a removal would skip
      // every second slot.
      for (int p = 0; p < GetMenuItemCount(menu);) {
        GetMenuStringW(menu, p, text, 256, MF_BYPOSITION);
        // rfind with start 0 can match only at the very beginning, so this asks whether the text
        // starts with "Task".
        if (std::u16string(text).rfind(u"Task", 0) == 0)
          RemoveMenu(menu, p, MF_BYPOSITION);
        else
          ++p;
      }
      for (int p = 0; p < GetMenuItemCount(menu); ++p) {
        GetMenuStringW(menu, p, text, 256, MF_BYPOSITION);
        left.push_back(text);
      }
      DestroyMenu(loaded);
      return 0;
    });
    start(u"tasks");
    idle();
    EXPECT_EQ(left, c.titles);
  }
}

TEST_F(MenuTest, AChosenItemArrivesAsACommandAndTheMenuGoes) {
  track(20, 60, 0);
  auto s = shown();
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(s[0].items.size(), 6u);
  EXPECT_EQ(s[0].items[0].text, u"Configuration");
  EXPECT_TRUE(s[0].items[2].separator);
  EXPECT_FALSE(s[0].items[3].enabled);
  // Left and top aligned at the point.
  EXPECT_EQ(s[0].items[0].rect.left, 21);
  EXPECT_EQ(s[0].items[0].rect.top, 61);
  HWND menu_window = nullptr;
  outside([&] { menu_window = wm().find_window(WC_MENUW, u""); });
  EXPECT_TRUE(menu_window);
  tap_item(0, 5);
  EXPECT_TRUE(tracked);
  // Without TPM_RETURNCMD the result only says that it worked; the number 32773 comes as a
  // WM_COMMAND, which the loop in track() hands to the window.
  EXPECT_EQ(returned, TRUE);
  EXPECT_EQ(commands, std::vector<int>{32773});
  EXPECT_TRUE(shown().empty());
  outside([&] { menu_window = wm().find_window(WC_MENUW, u""); });
  EXPECT_FALSE(menu_window);
}

TEST_F(MenuTest, ACancelledMenuSendsNothing) {
  struct Case {
    const char* how;
    std::function<void()> cancel;
  };
  // These run only when c.cancel() is called, with the menu already open. The point (230, 300) has
  // to stay clear of a menu opened at (20, 60).
  const Case cases[] = {
      {"a tap outside", [this] { tap_at(230, 300); }},
      {"Escape", [this] { press(VK_ESCAPE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Each case gets a device of its own, but the fixture's members live through the whole test
    // and must be reset by hand.
    make_device();
    commands.clear();
    tracked = false;
    track(20, 60, 0);
    ASSERT_EQ(shown().size(), 1u);
    // A grayed item and a separator do not choose.
    tap_item(0, 3);
    tap_item(0, 2);
    // Still false, so neither tap closed the menu and there is something left to cancel.
    EXPECT_FALSE(tracked);
    c.cancel();
    EXPECT_TRUE(tracked);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(commands.empty());
  }
}

TEST_F(MenuTest, AMenuWhoseProgramEndedInsideItIsClosed) {
  // A program ended while its menu is open never returns from the menu's
  // loop; the device must not go on taking the menu for an open one, which
  // keeps the keys from every dialog and any other menu from opening.
  track(20, 60, 0);
  auto s = shown();
  ASSERT_EQ(s.size(), 1u);
  outside([&] {
    // The menu is known only by its owner window, so the way to the program is window, process
    // number, process.
    const auto owner = wm().info(s[0].owner);
    ASSERT_TRUE(owner);
    const auto program = kernel().find_process(owner->pid);
    ASSERT_TRUE(program);
    kernel().terminate_process(*program, 1);
  });
  idle();
  // The assignment after TrackPopupMenuEx never ran, which shows that the program ended inside the
  // menu.
  EXPECT_FALSE(tracked);
  bool active = true;
  outside([&] { active = basic_controls().tracker().active(); });
  EXPECT_FALSE(active);
  EXPECT_TRUE(shown().empty());
  // The next program's menu opens and is chosen from as ever.
  commands.clear();
  track(20, 60, 0);
  ASSERT_EQ(shown().size(), 1u);
  tap_item(0, 5);
  EXPECT_TRUE(tracked);
  EXPECT_EQ(commands, std::vector<int>{32773});
}

TEST_F(MenuTest, ReturnCmdGivesTheChoiceInsteadOfPostingIt) {
  track(20, 60, TPM_RETURNCMD);
  // Position 1 is the item with the number 32811.
  tap_item(0, 1);
  EXPECT_EQ(returned, 32811);
  EXPECT_TRUE(commands.empty());
}

TEST_F(MenuTest, APopupInsideOpensBesideItAndItsItemIsChosen) {
  track(20, 60, 0);
  tap_item(0, 4);
  // Taken again after the tap: the first menu stays open as level 0 and "More" has added level 1.
  auto s = shown();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].items[0].text, u"Deep");
  // The inner menu may overlap the outer one by up to 4 pixels.
  EXPECT_GE(s[1].items[0].rect.left, s[0].items[4].rect.right - 4);
  tap_item(1, 0);
  EXPECT_EQ(commands, std::vector<int>{501});
}

TEST_F(MenuTest, TheOutsideCanChooseAnItem) {
  track(200, 300, TPM_BOTTOMALIGN | TPM_RIGHTALIGN);
  auto s = shown();
  ASSERT_EQ(s.size(), 1u);
  // Right and bottom aligned at the point.
  EXPECT_EQ(s[0].items[0].rect.right, 200 - 1);
  EXPECT_EQ(s[0].items[5].rect.bottom, 300 - 1);
  bool chose_grayed = true, chose = false;
  outside([&] {
    // The order matters: refusing the grayed item must leave the menu open, or the choice of item
    // 0 after it would fail.
    chose_grayed = basic_controls().tracker().choose(3);
    chose = basic_controls().tracker().choose(0);
  });
  // The program must run on before the command it was sent reaches the window.
  idle();
  EXPECT_FALSE(chose_grayed);
  EXPECT_TRUE(chose);
  EXPECT_EQ(commands, std::vector<int>{32771});
}

TEST_F(MenuTest, AMenuTallerThanTheScreenScrolls) {
  static std::vector<kp::res::MenuItem> many;
  static std::vector<std::u16string> names;
  names.clear();
  many.clear();
  // All names are made before the next loop takes their c_str(). Filling both lists in one loop
  // would leave dangling pointers, as a growing vector moves its strings.
  for (int i = 0; i < 25; ++i) names.push_back(u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
  for (int i = 0; i < 25; ++i) many.push_back(kp::res::item(1000 + i, names[i].c_str()));
  static kp::res::MenuItem bar[1];
  bar[0] = kp::res::MenuItem{0, u"Menu", MF_POPUP, many.data(), many.size()};
  static const kp::res::Menu menus[] = {{145, bar}};
  static const kp::res::ResourceTable table{.menus = menus};
  add_program(u"long", [&](const std::u16string&) {
    use_resources(table);
    HMENU loaded = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(145));
    // No owner window is needed, since TPM_RETURNCMD gives the choice as the result and sends no
    // message.
    returned = TrackPopupMenuEx(GetSubMenu(loaded, 0), TPM_RETURNCMD, 0, 200, nullptr, nullptr);
    DestroyMenu(loaded);
    return 0;
  });
  start(u"long");
  idle();
  auto s = shown();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FALSE(IsRectEmpty(&s[0].items[0].rect));
  // An item scrolled out of view has an empty rectangle, which is also what the loop below waits
  // on.
  EXPECT_TRUE(IsRectEmpty(&s[0].items[24].rect));
  // The lower arrow row scrolls until the last item shows.
  auto window = info(s[0].window);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->rect.top, 0);
  EXPECT_EQ(window->rect.bottom, 320);
  // The limit of 25 taps makes a menu that does not scroll fail at the assertion after the loop
  // instead of looping for ever.
  for (int i = 0; i < 25 && IsRectEmpty(&s[0].items[24].rect); ++i) {
    tap_at((window->rect.left + window->rect.right) / 2, 320 - 5);
    s = shown();
    ASSERT_EQ(s.size(), 1u);
  }
  ASSERT_FALSE(IsRectEmpty(&s[0].items[24].rect));
  tap_item(0, 24);
  // The last item has index 24, so its number is 1000 + 24 = 1024.
  EXPECT_EQ(returned, 1024);
}

}  // namespace
