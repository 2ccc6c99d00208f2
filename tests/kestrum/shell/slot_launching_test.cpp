// Finding, bringing forward and closing the windows of the slots' programs,
// among real windows of device programs.
#include <gtest/gtest.h>

#include "base/text.h"
#include "shell/slot_launching.h"
#include "shell/stand_ins.h"

namespace {

using ktest::StandInWindow;

class SlotLaunchingTest : public ktest::KestrumDeviceFixture {
 protected:
  struct Shown {
    std::u16string title;
    bool visible = true;
  };

  // Installs \Windows\<name>.exe showing `windows` (the first created
  // first) and starts it.
  void run_program(const std::u16string& name, std::vector<Shown> windows, ktest::StandInLog* log = nullptr) {
    add_program(name, [name, windows, log](const std::u16string&) {
      for (const Shown& w : windows) {
        HWND h = StandInWindow((name + u"Wnd").c_str(), w.title.c_str(), {0, 26, 240, 294}, log);
        if (!w.visible) ShowWindow(h, SW_HIDE);
      }
      return ktest::StandInLoop();
    });
    ASSERT_TRUE(start(u"\\Windows\\" + name + u".exe").process);
    idle();
  }

  AppWindowSearch search(const std::u16string& target) {
    AppWindowSearch s;
    s.target = target;
    run_on_device([&] { EnumWindows(&EnumAppWindows, reinterpret_cast<LPARAM>(&s)); });
    return s;
  }
  HWND window_titled(const std::u16string& title) {
    HWND w = nullptr;
    outside([&] { w = device().user().find_window(u"", title); });
    return w;
  }
  HWND foreground() {
    HWND w = nullptr;
    outside([&] {
      for (const auto& i : device().user().windows())
        if (i.foreground) w = i.handle;
    });
    return w;
  }
  bool runs(const std::u16string& path) {
    bool r = false;
    outside([&] {
      for (const auto& p : kernel().processes())
        if (!p->ended() && kp::text::equal_nocase(p->module_path(), path)) r = true;
    });
    return r;
  }
};

TEST_F(SlotLaunchingTest, TheTitleListNamesTheVisibleTitledWindowsOfOthersFrontToBack) {
  run_program(u"tool", {{u"  Route Planner  "}, {u"Hidden Tool", false}, {u"   "}});
  run_program(u"kiosk", {{u"Kestrum"}, {u"Taskrail"}, {u"MS_SIPBUTTON"}});
  run_program(u"notes", {{u"Notes, 2024"}});
  const AppWindowSearch s = search(u"");
  EXPECT_EQ(kp::text::to_utf8(s.titles.data()), "Notes, 2024,Route Planner,");
  EXPECT_FALSE(s.titlesCut);
  EXPECT_EQ(s.found, nullptr);
}

TEST_F(SlotLaunchingTest, TheFirstVisibleTitledWindowOfTheTargetProgramIsFound) {
  run_program(u"tool", {{u"Hidden Tool", false}, {u" "}, {u"Route Planner"}});
  run_program(u"untitled", {{u""}});
  run_program(u"hidden", {{u"Secret", false}});
  run_program(u"kiosk", {{u"Kestrum"}});
  struct Case {
    const char16_t* target;
    HWND found;
  };
  const Case cases[] = {
      {u"tool.exe", window_titled(u"Route Planner")},
      {u"TOOL.EXE", window_titled(u"Route Planner")},  // file names ignore case
      {u"untitled.exe", nullptr},
      {u"hidden.exe", nullptr},
      {u"kiosk.exe", window_titled(u"Kestrum")},  // left out of the list, not out of the search
      {u"tool", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(search(c.target).found, c.found) << kp::text::to_utf8(c.target);
  // The search stops at the window found: what lies behind it is not listed.
  run_program(u"front", {{u"Front"}});
  EXPECT_EQ(kp::text::to_utf8(search(u"front.exe").titles.data()), "Front,");
}

// Titles that do not all fit into the 256 characters are never cut in the
// middle: the list ends before the first one that does not fit whole.
TEST_F(SlotLaunchingTest, TheTitleListEndsBeforeTheFirstTitleThatDoesNotFitWhole) {
  struct Case {
    std::size_t length;  // of the title between "A" in front and "Z" behind
    bool longListed;
    bool zListed;
  };
  const Case cases[] = {
      {250, true, true},    // "A," + 250 + ",Z," and the terminator: 256
      {251, true, false},   // the long title fits, "Z," no longer does
      {252, true, false},
      {253, false, false},  // nothing after a title left out, however short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    make_device();
    const std::u16string middle(c.length, u'x');
    run_program(u"back", {{u"Z"}});
    run_program(u"middle", {{middle}});
    run_program(u"front", {{u"A"}});
    const AppWindowSearch s = search(u"");
    std::u16string expected = u"A,";
    if (c.longListed) expected += middle + u",";
    if (c.zListed) expected += u"Z,";
    EXPECT_EQ(std::u16string(s.titles.data()), expected);
    EXPECT_EQ(s.titlesCut, !c.zListed);
  }
}

// A title longer than the 260 characters read of it still names its
// program's window; it is only too long for the list.
TEST_F(SlotLaunchingTest, AWindowWithAnOverLongTitleIsFoundButNotListed) {
  run_program(u"wordy", {{std::u16string(300, u't')}});
  const AppWindowSearch s = search(u"wordy.exe");
  EXPECT_NE(s.found, nullptr);
  EXPECT_EQ(s.titles[0], 0);
  EXPECT_TRUE(s.titlesCut);
}

TEST_F(SlotLaunchingTest, ARunningProgramIsBroughtForwardOrAskedToClose) {
  ktest::StandInLog closes;
  run_program(u"tool", {{u"Route Planner"}}, &closes);
  run_program(u"other", {{u"Other"}});
  ASSERT_EQ(foreground(), window_titled(u"Other"));
  BOOL found = FALSE;
  run_on_device([&] { found = FindRunningInstance(u"\\Program Files\\tool.exe", u"", FALSE); });
  EXPECT_TRUE(found);
  EXPECT_EQ(foreground(), window_titled(u"Route Planner"));
  EXPECT_EQ(closes.barCloses, 0);

  // A document is looked for as the program registered for it; a path that
  // ends in ".EXE" counts as a document too.
  struct Case {
    const char16_t* path;
    const char16_t* assocExe;
    BOOL found;
  };
  const Case cases[] = {
      {u"\\My Documents\\route.txt", u"tool.exe", TRUE},
      {u"\\My Documents\\route.txt", u"", FALSE},
      {u"\\Windows\\TOOL.EXE", u"absent.exe", FALSE},
      {u"\\Windows\\TOOL.EXE", u"", TRUE},
      {u"\\Windows\\tool.exe", u"absent.exe", TRUE},
      {u"", u"", FALSE},
  };
  for (const Case& c : cases) {
    run_on_device([&] { found = FindRunningInstance(c.path, c.assocExe, FALSE); });
    EXPECT_EQ(found, c.found) << kp::text::to_utf8(c.path) << " " << kp::text::to_utf8(c.assocExe);
  }

  run_on_device([&] { found = FindRunningInstance(u"tool.exe", u"", TRUE); });
  EXPECT_TRUE(found);
  EXPECT_EQ(closes.barCloses, 1);
  EXPECT_FALSE(runs(u"\\Windows\\tool.exe"));
}

TEST_F(SlotLaunchingTest, ClosingTheSlotProgramsAsksOneWindowPerSlot) {
  ktest::StandInLog pair;
  run_program(u"pair", {{u"Back"}, {u"Front"}}, &pair);
  ktest::StandInLog viewer;
  run_program(u"viewer", {{u"Route"}}, &viewer);
  ASSERT_TRUE(start(u"\\Windows\\calc.exe").process);
  idle();
  SlotTexts paths;
  SlotTexts assoc;
  paths[0] = u"\\Windows\\pair.exe";
  paths[3] = u"\\Program Files\\absent.exe";
  paths[5] = u"\\My Documents\\route.txt";
  assoc[5] = u"viewer.exe";
  paths[11] = u"\\Windows\\calc.exe";
  run_on_device([&] { CloseSlotPrograms(paths, assoc); });
  EXPECT_EQ(pair.barCloses, 1) << "one of the program's two windows";
  EXPECT_EQ(viewer.barCloses, 1);
  EXPECT_EQ(window_titled(u"Calculator"), nullptr);
  EXPECT_FALSE(runs(u"\\Windows\\calc.exe"));
}

}  // namespace
