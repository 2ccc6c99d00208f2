// The start menu's launches on the simulated device: documents through the
// shell, a program whose window has another title, and the way back to a
// shell that is not there.
#include <gtest/gtest.h>

#include "bar/bar_fixture.h"
#include "resources/resource_ids.h"

namespace {

using std::chrono::milliseconds;

class BarStartMenuTest : public ktest::BarFixture {
 protected:
  std::size_t windows_titled(const std::u16string& title) {
    std::size_t n = 0;
    outside([&] {
      for (const auto& w : device().user().windows()) n += w.title == title;
    });
    return n;
  }
  void choose_from_start_menu(const std::u16string& text) {
    tap(IDC_BAR_START);
    const auto menu = open_menu();
    const auto at = std::find(menu.begin(), menu.end(), text);
    ASSERT_NE(at, menu.end()) << kp::text::to_utf8(text);
    choose(static_cast<std::size_t>(at - menu.begin()));
  }
};

// Anything whose path does not end in "exe" (a document, or a program
// spelled in capitals) is opened through the shell: a document opens in the
// program of its kind, and a file that cannot be opened shows nothing.
TEST_F(BarStartMenuTest, APathNotEndingInExeIsOpenedThroughTheShell) {
  put(u"\\My Documents\\Orders.txt", "12 boxes\r\n");
  record.slots[0].path = MakeRecordText<254>(u"\\My Documents\\Orders.txt");
  record.slots[1].path = MakeRecordText<254>(u"\\Windows\\MISSING.EXE");
  save_record();
  start_shell();
  start_bar();
  app_in_front(u"Notes");

  choose_from_start_menu(u"Orders");
  const HWND document = find(u"", u"Orders");
  ASSERT_NE(document, nullptr) << "opened in the word processor";
  EXPECT_EQ(info(document)->class_name, u"PocketWord");
  EXPECT_EQ(foreground(), document);

  advance(milliseconds(500));
  choose_from_start_menu(u"MISSING");
  advance(milliseconds(500));
  EXPECT_EQ(message_box(u"Can't run \\Windows\\MISSING.EXE"), nullptr) << "not started as a program";
  EXPECT_NE(bar(), nullptr);
}

// The bar knows a running program only by a window titled like its file:
// one whose window says otherwise is started again.
TEST_F(BarStartMenuTest, AProgramWhoseWindowHasAnotherTitleIsStartedAgain) {
  write(u"\\Windows\\Route.exe", std::string(kp::kernel::kRomStubMagic) + "app\ntitle=Route Planner\n");
  record.slots[3].path = MakeRecordText<254>(u"\\Windows\\Route.exe");
  save_record();
  start_shell();
  start_bar();
  start_program(u"\\Windows\\Route.exe");
  tell_bar(u"10");
  advance(milliseconds(500));
  ASSERT_EQ(windows_titled(u"Route Planner"), 1u);
  choose_from_start_menu(u"Route");
  EXPECT_EQ(windows_titled(u"Route Planner"), 2u);
}

TEST_F(BarStartMenuTest, ReturnKestrumWithoutTheShellDoesNothing) {
  start_bar();
  app_in_front(u"Notes", u"00");
  ASSERT_TRUE(bar_visible());
  const HWND notes = find(u"", u"Notes");
  choose_from_start_menu(u"Return Kestrum");
  advance(milliseconds(500));
  EXPECT_EQ(foreground(), notes);
  EXPECT_TRUE(bar_visible());
  EXPECT_EQ(shells.starts, 0);
}

}  // namespace
