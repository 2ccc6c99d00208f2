// The file browser on the simulated device: the folder tree grown on
// demand, the file list with its sizes, dates and sort, the three views and
// OK only for a file of the shown folder.
#include <gtest/gtest.h>

#include <string>

#include "file_browser_fixture.h"
#include "resources/resource_ids.h"

namespace {

using ktest::FileBrowserFixture;

// Each test gets the same small tree of files, stamped with a fixed date. The expected counts and
// texts below depend on exactly these files.
class FileBrowserTest : public FileBrowserFixture {
 protected:
  void SetUp() override {
    FileBrowserFixture::SetUp();
    device().boot();
    idle();
    // Noon UTC on 5 March 2004, so that no time zone moves the day.
    outside([&] {
      const SYSTEMTIME noon{2004, 3, 5, 5, 12, 0, 0, 0};
      SetSystemTime(&noon);
    });
    // Two pairs of sizes lie on either side of a change of unit, at 1024 and at 1048576 bytes. The
    // clock is set beforehand because the files take their dates from it.
    put(u"\\docs\\hundred.txt", std::string(100, 'a'));
    put(u"\\docs\\kilo.txt", std::string(1024, 'b'));
    put(u"\\docs\\kilo1.txt", std::string(1025, 'c'));
    put(u"\\docs\\mega.txt", std::string(1048576, 'd'));
    put(u"\\docs\\mega1.txt", std::string(1048577, 'e'));
    put(u"\\docs\\two.txt", std::string(2 * 1048576, 'f'));
    put(u"\\docs\\secret.txt", "hidden");
    set_attributes(u"\\docs\\secret.txt", FILE_ATTRIBUTE_HIDDEN);
    // This folder holds a file but no folder, so its expand button has nothing to open.
    put(u"\\docs\\inner\\deep.txt", "x");
    put(u"\\docs\\cache\\x.txt", "x");
    set_attributes(u"\\docs\\cache", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    put(u"\\root file.txt", "in the root");
  }
  // The two columns are read separately and matched by row.
  std::u16string size_of(const std::u16string& name) {
    const auto names = ui.column(0), sizes = ui.column(1);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return sizes[i];
    return u"<not listed>";
  }
};

TEST_F(FileBrowserTest, ARootFileChosenRightAway) {
  open_browser();
  const auto ok = ui.bar_button(ID_FILE_OPEN_OK);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(ok->enabled) << "nothing is chosen yet";
  ui.tap_bar(ID_FILE_OPEN_OK);
  EXPECT_FALSE(browser_ended()) << "a tap on the disabled OK does nothing";

  ui.tap_file(u"root file.txt");
  EXPECT_TRUE(ui.bar_button(ID_FILE_OPEN_OK)->enabled);
  ui.tap_bar(ID_FILE_OPEN_OK);
  ASSERT_TRUE(browser_ended());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->code, IDOK);
  // The folder ends in a backslash, so the two parts join into a path without anything between
  // them.
  EXPECT_EQ(result->folder + result->file, u"\\root file.txt");
  // BrowserResult starts with 0 here, so the -1 comes from the dialog.
  EXPECT_EQ(result->appStyle, -1);
  EXPECT_EQ(result->hideCommandBar, 0);
}

TEST_F(FileBrowserTest, CancelEndsWithoutAChoice) {
  open_browser();
  // A file is chosen first, so that the cancel code cannot be put down to a missing choice.
  ui.tap_file(u"root file.txt");
  ui.tap_bar(ID_FILE_OPEN_CANCEL);
  ASSERT_TRUE(browser_ended());
  EXPECT_EQ(result->code, IDCANCEL);
}

TEST_F(FileBrowserTest, TheTreeGrowsOnDemandAndHidesHiddenEntries) {
  open_browser();
  // The value kept with each item tells whether its folder has been looked into, and with what
  // result. It leaves kNotExpanded at the first expansion.
  EXPECT_EQ(ui.item_value(ui.tree_item(u"\\")), CFileOpenDlg::kNotExpanded);
  EXPECT_TRUE(ui.subfolders(u"\\").empty()) << "nothing is read before the first expansion";
  ui.tap_expand(u"\\");
  EXPECT_EQ(ui.item_value(ui.tree_item(u"\\")), CFileOpenDlg::kHasSubfolders);
  const auto top = ui.subfolders(u"\\");
  EXPECT_NE(std::find(top.begin(), top.end(), u"docs"), top.end());
  EXPECT_NE(std::find(top.begin(), top.end(), u"Windows"), top.end());

  ui.tap_expand(u"\\docs\\");
  EXPECT_EQ(ui.subfolders(u"\\docs\\"), std::vector<std::u16string>{u"inner"}) << "the hidden folder stays out";
  // A folder without subfolders loses its button once looked into.
  ASSERT_TRUE(ui.expand_button(ui.tree_item(u"\\docs\\inner\\")));
  ui.tap_expand(u"\\docs\\inner\\");
  EXPECT_EQ(ui.item_value(ui.tree_item(u"\\docs\\inner\\")), CFileOpenDlg::kNoSubfolders);
  EXPECT_FALSE(ui.expand_button(ui.tree_item(u"\\docs\\inner\\")));

  ui.tap_folder(u"\\docs\\");
  const auto names = ui.column(0);
  EXPECT_EQ(std::find(names.begin(), names.end(), u"secret.txt"), names.end()) << "a hidden file never shows";
  EXPECT_EQ(std::find(names.begin(), names.end(), u"inner"), names.end()) << "folders are the tree's";
  // Seven files lie in the folder and one of them is hidden.
  EXPECT_EQ(names.size(), 6u);
}

TEST_F(FileBrowserTest, SizeTexts) {
  open_browser();
  ui.open_folder(u"\\docs\\");
  // The unit changes only above its bound, and the division drops the rest: 1024 stays "1024",
  // 1025 becomes "1K", 1048576 is still "1024K" and 1048577 becomes "1M".
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"hundred.txt", u"100"}, {u"kilo.txt", u"1024"}, {u"kilo1.txt", u"1K"},
      {u"mega.txt", u"1024K"},  {u"mega1.txt", u"1M"},  {u"two.txt", u"2M"},
  };
  for (const auto& [name, size] : cases) EXPECT_EQ(size_of(name), size) << kp::text::to_utf8(name);
  EXPECT_EQ(CFileOpenDlg::SizeText(0), u"0");
  // The largest 32-bit size is one byte short of 4096M, so it comes out as 4095M.
  EXPECT_EQ(CFileOpenDlg::SizeText(0xFFFFFFFFu), u"4095M");
}

TEST_F(FileBrowserTest, DatesFollowTheUsersShortDatePicture) {
  struct Case {
    const char16_t* picture;  // null: the locale's own
    DWORD locale;
    const char16_t* shown;
  };
  // The locales first: a picture of the user's own stands over them all.
  const Case cases[] = {
      {nullptr, 0x0409, u"3/5/04"},         // the device's English (United States)
      {nullptr, 0x0809, u"05/03/2004"},     // English (United Kingdom)
      {nullptr, 0x0407, u"05.03.04"},       // German
      {u"dd/MM/yyyy", 0x0409, u"05/03/2004"},
      {u"d/M/yy", 0x0409, u"5/3/04"},
      {u"yyyy-MM-dd", 0x0407, u"2004-03-05"},
  };
  // Each round sets the registry first and then opens a new browser. A picture once written is not
  // removed again, which is why the rows without one have to come first.
  for (const auto& c : cases) {
    outside([&] {
      if (c.picture) reg().set_string(u"HKCU\\ControlPanel\\International", u"sShortDate", c.picture);
      reg().set_dword(u"HKCU\\ControlPanel\\International", u"LCID", c.locale);
    });
    open_browser();
    ui.open_folder(u"\\docs\\");
    // Any row would do, as all the files were written on the same day.
    const auto dates = ui.column(2);
    ASSERT_FALSE(dates.empty());
    EXPECT_EQ(dates.front(), c.shown) << kp::text::to_utf8(c.picture ? c.picture : u"(locale)");
    ui.tap_bar(ID_FILE_OPEN_CANCEL);
    ASSERT_TRUE(browser_ended());
  }
}

TEST_F(FileBrowserTest, HeaderTapsSortEachColumnBothWaysAndColourIt) {
  // Written a day apart, largest first, names out of order; two of the same
  // size keep the order they were found in.
  const char16_t* names[] = {u"b.txt", u"d.txt", u"a.txt", u"c.txt"};
  // Sizes go with names by position: b 40, d 10, a 30, c 10. Their dates run from 1 to 4 March in
  // the same order.
  const int sizes[] = {40, 10, 30, 10};
  for (int i = 0; i < 4; ++i) {
    outside([&] {
      const SYSTEMTIME day{2004, 3, 0, static_cast<WORD>(1 + i), 12, 0, 0, 0};
      SetSystemTime(&day);
    });
    put(std::u16string(u"\\sorted\\") + names[i], std::string(static_cast<std::size_t>(sizes[i]), 'x'));
  }
  open_browser();
  ui.open_folder(u"\\sorted\\");
  using Names = std::vector<std::u16string>;
  // The order in which the folder is read is not assumed. It is taken from the unsorted list and
  // used to say how equal sizes must stand.
  const Names found = ui.column(0);
  ASSERT_EQ(found.size(), 4u);
  // The two files of one size, in the order they were found in.
  Names equal;
  for (const auto& n : found)
    if (n == u"c.txt" || n == u"d.txt") equal.push_back(n);

  ui.tap_header(0);
  EXPECT_EQ(ui.column(0), (Names{u"a.txt", u"b.txt", u"c.txt", u"d.txt"}));
  EXPECT_EQ(ui.cell_colour(0, 0), RGB(224, 224, 255)) << "the sort column is light blue";
  EXPECT_EQ(ui.cell_colour(0, 1), RGB(255, 255, 255));
  // A second tap on the same header turns the order round.
  ui.tap_header(0);
  EXPECT_EQ(ui.column(0), (Names{u"d.txt", u"c.txt", u"b.txt", u"a.txt"}));

  ui.tap_header(1);
  // A newly tapped column starts ascending, although the column before it was left descending.
  EXPECT_EQ(ui.column(0), (Names{equal[0], equal[1], u"a.txt", u"b.txt"})) << "equal sizes keep their order";
  EXPECT_EQ(ui.cell_colour(0, 1), RGB(224, 224, 255));
  EXPECT_EQ(ui.cell_colour(0, 0), RGB(255, 255, 255));
  ui.tap_header(1);
  // Descending is not the ascending list read backwards: the two files of 10 bytes keep the same
  // order between them.
  EXPECT_EQ(ui.column(0), (Names{u"b.txt", u"a.txt", equal[0], equal[1]})) << "either way";
  EXPECT_EQ(ui.column(1), (Names{u"40", u"30", u"10", u"10"}));

  ui.tap_header(2);
  // Oldest first, from 1 March (b) to 4 March (c).
  EXPECT_EQ(ui.column(0), (Names{u"b.txt", u"d.txt", u"a.txt", u"c.txt"}));
  ui.tap_header(2);
  EXPECT_EQ(ui.column(0), (Names{u"c.txt", u"a.txt", u"d.txt", u"b.txt"}));
  EXPECT_EQ(ui.cell_colour(0, 2), RGB(224, 224, 255));
}

TEST_F(FileBrowserTest, TheThreeViewsAndTheirButtons) {
  open_browser();
  // The buttons are read from the bar at each call, so every comparison shows the present state
  // and proves that just one button is down.
  auto checked = [&] {
    return std::vector<bool>{ui.bar_button(ID_VIEW_TWO_PANES)->checked, ui.bar_button(ID_VIEW_FOLDERS)->checked,
                             ui.bar_button(ID_VIEW_LIST)->checked};
  };
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
  // The places in the two-pane view are kept as the measure for the other views and for the return
  // to this one.
  const RECT treeInTwo = info(ui.tree())->rect, listInTwo = info(ui.list())->rect;
  EXPECT_LT(treeInTwo.bottom, listInTwo.top) << "the tree above the list";

  ui.tap_bar(ID_VIEW_FOLDERS);
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(info(ui.list())->visible);
  EXPECT_TRUE(info(ui.tree())->visible);
  EXPECT_GT(info(ui.tree())->rect.bottom, listInTwo.top) << "the tree takes the whole dialog";
  // A folder chosen while the list is hidden fills it when it comes back.
  ui.open_folder(u"\\docs\\");

  ui.tap_bar(ID_VIEW_LIST);
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(info(ui.tree())->visible);
  EXPECT_TRUE(info(ui.list())->visible);
  // Alone, the list starts where the tree used to start.
  EXPECT_EQ(info(ui.list())->rect.top, treeInTwo.top);
  EXPECT_EQ(ui.column(0).size(), 6u);

  ui.tap_bar(ID_VIEW_TWO_PANES);
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(info(ui.tree())->visible);
  EXPECT_TRUE(info(ui.list())->visible);
  EXPECT_EQ(info(ui.list())->rect.top, listInTwo.top);
}

TEST_F(FileBrowserTest, ATurnedScreenKeepsBothPanesInside) {
  open_browser();
  outside([&] { device().user().set_orientation(true); });
  idle();
  const RECT dialog = info(ui.browser())->rect, treePane = info(ui.tree())->rect, listPane = info(ui.list())->rect;
  // The dialog must take the new width of 320 and stay within the new height of 240.
  EXPECT_EQ(dialog.right - dialog.left, 320);
  EXPECT_LE(dialog.bottom, 240);
  EXPECT_LT(treePane.bottom, listPane.top);
  // On the lower screen the tree could be squeezed to nothing, so a least height is required as
  // well as the order of the panes.
  EXPECT_GT(treePane.bottom - treePane.top, 40) << "the tree keeps a readable part";
  EXPECT_LE(listPane.bottom, dialog.bottom);
  EXPECT_GE(listPane.right, dialog.right - 2) << "the list spans the turned screen";
  ASSERT_TRUE(ui.bar_button(ID_VIEW_LIST));
}

TEST_F(FileBrowserTest, AChoiceDoesNotOutliveItsFolder) {
  open_browser();
  ui.tap_file(u"root file.txt");
  EXPECT_TRUE(ui.bar_button(ID_FILE_OPEN_OK)->enabled);
  // Showing another folder drops the chosen file, and OK is disabled until a file of this folder
  // is tapped.
  ui.open_folder(u"\\docs\\");
  EXPECT_FALSE(ui.bar_button(ID_FILE_OPEN_OK)->enabled) << "the file tapped before is not in this folder";
  ui.tap_file(u"kilo.txt");
  ui.tap_bar(ID_FILE_OPEN_OK);
  ASSERT_TRUE(browser_ended());
  EXPECT_EQ(result->folder + result->file, u"\\docs\\kilo.txt");
}

TEST_F(FileBrowserTest, EnterWithoutAChoiceGivesAnEmptyFile) {
  open_browser();
  // A file is chosen and then lost through the change of folder, so an empty result also shows
  // that the old name is not carried along.
  ui.tap_file(u"root file.txt");
  ui.open_folder(u"\\docs\\");
  outside([&] { device().user().press_key(VK_RETURN); });
  idle();
  ASSERT_TRUE(browser_ended());
  // Enter ends the dialog with IDOK although no file is chosen. A caller has to look at the file
  // name as well as the code.
  EXPECT_EQ(result->code, IDOK);
  EXPECT_EQ(result->folder, u"\\docs\\");
  EXPECT_EQ(result->file, u"");
}

TEST_F(FileBrowserTest, TheWaitCursorShowsWhileItStarts) {
  int before = 0;
  // The number of times the cursor was shown is compared, because the cursor itself is gone again
  // by the time open_browser returns.
  outside([&] { before = device().user().input().wait_cursor_shows(); });
  open_browser();
  outside([&] {
    EXPECT_EQ(device().user().input().wait_cursor_shows(), before + 1);
    EXPECT_EQ(device().user().input().cursor_shape(), nullptr) << "and goes when it is up";
  });
}

}  // namespace
