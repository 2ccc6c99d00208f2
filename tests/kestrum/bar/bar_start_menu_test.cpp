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

// A running program is known by its process's module, whatever its window
// says: brought forward, not started a second time.
TEST_F(BarStartMenuTest, AProgramWhoseWindowHasAnotherTitleIsBroughtForward) {
  write(u"\\Windows\\Route.exe", std::string(kp::kernel::kRomStubMagic) + "app\ntitle=Route Planner\n");
  record.slots[3].path = MakeRecordText<254>(u"\\Windows\\Route.exe");
  save_record();
  start_shell();
  start_bar();
  start_program(u"\\Windows\\Route.exe");
  tell_bar(u"10");
  advance(milliseconds(500));
  ASSERT_EQ(windows_titled(u"Route Planner"), 1u);
  app_in_front(u"Notes");
  choose_from_start_menu(u"Route");
  EXPECT_EQ(windows_titled(u"Route Planner"), 1u);
  EXPECT_EQ(foreground(), find(u"", u"Route Planner"));
}

// A document's program is found the same way: the program registered for
// its type, whose window carries the document's name and its own.
TEST_F(BarStartMenuTest, ADocumentOpenInItsProgramIsBroughtForward) {
  put(u"\\My Documents\\Orders.txt", "12 boxes\r\n");
  record.slots[0].path = MakeRecordText<254>(u"\\My Documents\\Orders.txt");
  save_record();
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  choose_from_start_menu(u"Orders");
  const HWND document = foreground();
  ASSERT_EQ(info(document)->class_name, u"PocketWord");
  const HWND notes = find(u"", u"Notes");
  run_on_device([&] { SetForegroundWindow(notes); });
  advance(milliseconds(500));
  choose_from_start_menu(u"Orders");
  EXPECT_EQ(foreground(), document);
  outside([&] {
    int words = 0;
    for (const auto& w : device().user().windows()) words += w.class_name == u"PocketWord";
    EXPECT_EQ(words, 1);
  });
}

TEST_F(BarStartMenuTest, ReturnKestrumWithoutTheShellDoesNothing) {
  without_shell_program();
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
