// The ways out of the kiosk that the bar closes: a storage card taken out, a
// copy that keeps failing, a shell that ends without its exit command, the
// bar's own message box taken for the shell, a close button aimed at a window
// that has gone, and an update identical to the program in place.
#include <gtest/gtest.h>

#include "bar/bar_fixture.h"
#include "ce/dialogs.h"
#include "resources/resource_ids.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class BarHoldsTest : public ktest::BarFixture {
 protected:
  void kill(const std::shared_ptr<kp::kernel::Process>& p) {
    outside([&] { kernel().terminate_process(*p, 1); });
    idle();
  }
};

// Without the card there is nothing to copy: the shell is left running and
// the application keys stay with it.
TEST_F(BarHoldsTest, TakingTheCardOutLeavesTheShellRunning) {
  start_shell();
  auto bar = start_bar();
  app_in_front(u"Notes");
  eject();
  advance(seconds(5));
  EXPECT_EQ(shells.closes, 0);
  EXPECT_EQ(shells.starts, 1);
  EXPECT_NE(shell_window(), nullptr);
  EXPECT_TRUE(running(bar));
  insert();
  advance(seconds(2));
  EXPECT_EQ(shells.closes, 0) << "the card's autorun copy is there again";
}

// A card that cannot take the copy (full here): the shell comes back after
// every try, and the tries come further and further apart.
TEST_F(BarHoldsTest, ACopyThatKeepsFailingRestartsTheShellAndIsTriedLessOften) {
  remove(autorunPath);
  start_shell();
  auto bar = start_program(barPath);
  {
    ktest::HostFileSizeLimit full(8);
    advance(seconds(30));
  }
  EXPECT_FALSE(get(autorunPath).value_or("") == oldShell);
  EXPECT_TRUE(running(bar));
  EXPECT_GE(shells.closes, 3);
  EXPECT_LE(shells.closes, 8) << "sixty ticks: tried at ticks 1, 2, 4, 8, 16, 32 and no more";
  advance(seconds(2));
  EXPECT_NE(shell_window(), nullptr) << "started again after each failed copy";
  EXPECT_EQ(shells.starts, shells.closes + 1);

  // Once the card has room, a later try makes the copy.
  advance(seconds(40));
  EXPECT_EQ(get(autorunPath), oldShell);
  EXPECT_TRUE(bar->ended());
  EXPECT_NE(shell_window(), nullptr);
}

TEST_F(BarHoldsTest, AShellThatEndsWithoutItsExitCommandIsStartedAgain) {
  auto shell = start_shell();
  auto bar = start_bar();
  app_in_front(u"Notes");
  kill(shell);
  ASSERT_EQ(shell_window(), nullptr);
  advance(milliseconds(500));
  EXPECT_EQ(shells.starts, 1) << "one tick without the shell is not yet enough";
  advance(milliseconds(500));
  EXPECT_EQ(shells.starts, 2);
  EXPECT_NE(shell_window(), nullptr);
  EXPECT_TRUE(running(bar));

  // The exit command closes the bar before the shell ends: nothing restarts.
  const HWND to = this->bar();
  outside([&] { device().user().post(to, WM_CLOSE, 0, 0); });
  idle();
  ASSERT_TRUE(bar->ended());
  const HWND shellWindow = shell_window();
  outside([&] { device().user().post(shellWindow, WM_CLOSE, 0, 0); });
  advance(seconds(3));
  EXPECT_EQ(shells.starts, 2);
  EXPECT_EQ(shell_window(), nullptr);
}

// The bar's "Can't run" box carries the caption "Kestrum": the bar stays over
// the task bar while it shows, and afterwards leads home.
TEST_F(BarHoldsTest, TheBarsOwnMessageBoxIsNotTakenForTheShell) {
  record.slots[1].path = MakeRecordText<254>(u"\\Windows\\Missing.exe");
  save_record();
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  tap(IDC_BAR_START);
  choose(0);
  const HWND box = message_box(u"Can't run \\Windows\\Missing.exe");
  ASSERT_NE(box, nullptr);
  advance(seconds(1));
  EXPECT_TRUE(bar_visible());
  outside([&] { device().user().tap(device().user().control(box, IDOK)); });
  advance(seconds(1));
  EXPECT_TRUE(bar_visible());
  EXPECT_TRUE(control_enabled(IDC_BAR_START));
  tap(IDC_BAR_START);
  const auto menu = open_menu();
  ASSERT_FALSE(menu.empty());
  choose(menu.size() - 1);
  EXPECT_EQ(foreground(), shell_window());
  advance(milliseconds(500));
  EXPECT_FALSE(bar_visible());
}

// Two programs; the front one is closed. Whatever the last tick saw, the next
// press closes the program now in front.
TEST_F(BarHoldsTest, TheCloseButtonAimsAtTheProgramInFrontAtThePress) {
  start_shell();
  start_bar();
  app_in_front(u"First");
  app_in_front(u"Second");
  tap(IDC_BAR_CLOSE);
  ASSERT_EQ(find(u"", u"Second"), nullptr);
  ASSERT_NE(find(u"", u"First"), nullptr);
  tap(IDC_BAR_CLOSE);
  EXPECT_EQ(find(u"", u"First"), nullptr);
  EXPECT_NE(shell_window(), nullptr) << "the shell is never closed";
  EXPECT_EQ(shells.closes, 0);
}

// An update identical to the program in place is one whose swap went through
// but whose delete did not: it is consumed, never swapped in again, and a
// different one dropped later still is.
TEST_F(BarHoldsTest, AnUpdateIdenticalToTheProgramIsConsumedNotSwapped) {
  put(updateListPath, "Kestrum.exe\r\n");
  put(updatePath, oldShell);
  start_shell();
  auto bar = start_bar();
  advance(seconds(2));
  EXPECT_FALSE(get(updatePath).has_value()) << "consumed";
  EXPECT_EQ(shells.closes, 0);

  put(updatePath, oldShell);
  set_attributes(updatePath, FILE_ATTRIBUTE_READONLY);
  advance(seconds(3));
  EXPECT_TRUE(get(updatePath).has_value()) << "it cannot be deleted";
  EXPECT_EQ(shells.closes, 0);
  EXPECT_TRUE(running(bar));

  set_attributes(updatePath, FILE_ATTRIBUTE_NORMAL);
  put(updatePath, newShell);
  advance(seconds(2));
  EXPECT_EQ(get(shellPath), newShell);
  EXPECT_TRUE(bar->ended());
}

}  // namespace
