// Taskrail.exe on the simulated device: its start-up, where it shows and
// hides, its start menu.
#include <gtest/gtest.h>

#include "bar/bar_fixture.h"
#include "resources/resource_ids.h"

namespace {

using std::chrono::milliseconds;

// Adds nothing to the shared fixture; its own name groups these tests. They rely on the fixture's
// shell, record and simulated clock, and a timed change is looked at only after the clock has been
// moved on.
class BarWindowTest : public ktest::BarFixture {};

// Only the size is checked here, not the place, since a hidden bar need not lie over the task bar
// yet. The last check holds the rule that starting the bar does not take the foreground from the
// shell.
TEST_F(BarWindowTest, TheBarStartsAsAHiddenTopmostStrip) {
  start_shell();
  auto process = start_bar();
  ASSERT_TRUE(running(process));
  const auto bar = info(this->bar());
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->visible);
  EXPECT_TRUE(bar->topmost);
  EXPECT_EQ(bar->rect.right - bar->rect.left, 320);
  EXPECT_EQ(bar->rect.bottom - bar->rect.top, 26);
  EXPECT_EQ(foreground(), shell_window());
}

TEST_F(BarWindowTest, ASecondBarEndsWithoutShowingAnything) {
  start_shell();
  auto first = start_bar();
  std::size_t visibleBefore = 0, visibleAfter = 0, bars = 0;
  // Each visible window adds one, because the bool counts as 0 or 1. The same count before and
  // after the second start shows that it left no box or strip on the screen.
  auto count = [&] {
    std::size_t n = 0;
    outside([&] {
      for (const auto& w : device().user().windows()) n += w.visible;
    });
    return n;
  };
  // Counted once the first bar is up, so that the shell and other standing windows cancel out of
  // the comparison.
  visibleBefore = count();
  auto second = start_program(barPath);
  visibleAfter = count();
  outside([&] {
    for (const auto& w : device().user().windows()) bars += w.title == u"Taskrail";
  });
  EXPECT_TRUE(second->ended());
  EXPECT_TRUE(running(first));
  EXPECT_EQ(bars, 1u);
  EXPECT_EQ(visibleAfter, visibleBefore);
  EXPECT_FALSE(bar_visible());
}

// Another program in front, and the shell says so: within one tick the bar
// lies exactly over the task bar with the program's title and the battery.
TEST_F(BarWindowTest, AnotherProgramInFrontShowsTheBarOverTheTaskBar) {
  // Set before the bar starts, so even its first reading of the battery can only give 87.
  outside([&] { device().battery().set_percent(87); });
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  const auto bar = info(this->bar());
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->visible);
  // The expected edges come from the task bar itself rather than from fixed numbers, so the check
  // follows whatever size the device gives it.
  const RECT taskBar = task_bar_rect();
  EXPECT_EQ(bar->rect.left, taskBar.left);
  EXPECT_EQ(bar->rect.top, taskBar.top);
  EXPECT_EQ(bar->rect.right, taskBar.right);
  EXPECT_EQ(bar->rect.bottom, taskBar.bottom);
  EXPECT_EQ(control_text(IDC_BAR_TITLE), u"Notes");
  EXPECT_EQ(control_text(IDC_BAR_BATTERY), u"87%");
  // Shown, the bar leaves the application in front.
  EXPECT_EQ(foreground(), find(u"", u"Notes"));
}

TEST_F(BarWindowTest, TheBarFollowsTheTaskBarWhenItMoves) {
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  const HWND taskBar = find(u"HHTaskBar", u"");
  // The task bar now covers 0 to 30 from top to bottom, so the bar's lower edge must become 30.
  // The bar gets half a second to notice, because nothing here tells it of the move.
  run_on_device([&] { MoveWindow(taskBar, 0, 0, 240, 30, FALSE); });
  advance(milliseconds(500));
  const auto bar = info(this->bar());
  EXPECT_EQ(bar->rect.bottom, 30);
  EXPECT_TRUE(bar->visible);
}

// After start-up the task bar's place counts as applied: the bar shows only
// once the shell has been in front, or the shell says it is.
TEST_F(BarWindowTest, AProgramInFrontBeforeTheShellWasLeavesTheBarHidden) {
  // Must come before the bar starts: with no shell program, no shell window has been in front when
  // Notes comes up.
  without_shell_program();
  start_bar();
  start_app(u"Notes");
  advance(milliseconds(1500));
  EXPECT_FALSE(bar_visible());
  // Notes is still in front and nothing else has changed, so this message alone accounts for the
  // bar showing half a second later.
  tell_bar(u"00");
  advance(milliseconds(500));
  EXPECT_TRUE(bar_visible());
}

TEST_F(BarWindowTest, ReturnKestrumBringsTheShellBackAndTheBarHides) {
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  ASSERT_TRUE(bar_visible());
  tap(IDC_BAR_START);
  const auto menu = open_menu();
  ASSERT_EQ(menu, std::vector<std::u16string>{u"Return Kestrum"});
  // The record has no programs in this test, so the return entry is also the first, at index 0.
  // The shell is checked in front straight away, while the bar gets half a second more to hide.
  choose(0);
  EXPECT_EQ(foreground(), shell_window());
  advance(milliseconds(500));
  EXPECT_FALSE(bar_visible());
}

// Menu positions are not slot numbers. Slots 0, 2, 4 and 6 are filled, the empty ones between them
// leave no gap, and the return entry comes last. An entry's label is the file name without folder
// and extension.
TEST_F(BarWindowTest, TheStartMenuListsTheSlotsOfTheRecordAndStartsThem) {
  record.slots[0].path = MakeRecordText<254>(u"\\Windows\\Route.exe");
  record.slots[2].path = MakeRecordText<254>(u"\\Program Files\\AppCenter.exe");
  record.slots[4].path = MakeRecordText<254>(u"\\Windows\\Ledger.exe");
  save_record();
  // Only Route gets a program file here, as it is the one the menu has to start. Its title line
  // gives the window the name that the test searches for.
  write(u"\\Windows\\Route.exe", std::string(kp::kernel::kRomStubMagic) + "app\ntitle=Route\n");
  start_shell();
  start_bar();
  app_in_front(u"Ledger");
  // Saved while the bar runs: read again when the menu opens.
  record.slots[6].path = MakeRecordText<254>(u"\\Windows\\Extra.exe");
  save_record();
  tap(IDC_BAR_START);
  EXPECT_EQ(open_menu(),
            (std::vector<std::u16string>{u"Route", u"AppCenter", u"Ledger", u"Extra", u"Return Kestrum"}));
  choose(0);
  EXPECT_NE(find(u"", u"Route"), nullptr) << "not running: started";
  EXPECT_EQ(foreground(), find(u"", u"Route"));

  // Running: brought forward rather than started again.
  const HWND ledger = find(u"", u"Ledger");
  // Puts Route behind Ledger first; otherwise Route would still be in front from its start and the
  // last check would prove nothing.
  run_on_device([&] { SetForegroundWindow(ledger); });
  advance(milliseconds(500));
  tap(IDC_BAR_START);
  choose(0);
  // A second start would open another window with this title, so the count tells bringing forward
  // from starting again.
  std::size_t routes = 0;
  outside([&] {
    for (const auto& w : device().user().windows()) routes += w.title == u"Route";
  });
  EXPECT_EQ(routes, 1u);
  EXPECT_EQ(foreground(), find(u"", u"Route"));
}

TEST_F(BarWindowTest, AProgramThatCannotStartIsReported) {
  record.slots[1].path = MakeRecordText<254>(u"\\Windows\\Missing.exe");
  save_record();
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  tap(IDC_BAR_START);
  // Slot 1 is the only one filled, so its program is entry 0.
  choose(0);
  const HWND box = find(u"", u"Kestrum");
  // The text is looked for under the window found by title and then under every window, so the
  // result does not depend on which window of that title was found.
  bool message = false;
  outside([&] {
    for (const auto& c : device().user().children(box)) message |= c.title == u"Can't run \\Windows\\Missing.exe";
    for (const auto& w : device().user().windows())
      for (const auto& c : device().user().children(w.handle))
        message |= c.title == u"Can't run \\Windows\\Missing.exe";
  });
  EXPECT_TRUE(message);
}

}  // namespace
