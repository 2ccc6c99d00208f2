// The bar looks after the main program's files: the update swap of
// \kvo\update\Kestrum.exe and the storage card's autorun copy, each followed
// by a restart of the main program and the bar's own end.
#include <gtest/gtest.h>

#include "bar/bar_fixture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class BarSupervisionTest : public ktest::BarFixture {};

TEST_F(BarSupervisionTest, AnUpdateIsSwappedInOnceTheOldProgramHasLetGo) {
  put(updatePath, newShell);
  put(updateListPath, "Kestrum.exe\r\n");
  // The old main program takes a while to end: the first copy meets its
  // file still in use.
  shells.lingerMs = 1500;
  start_shell();
  auto bar = start_program(barPath);
  advance(seconds(1));
  EXPECT_EQ(get(shellPath), oldShell) << "in use: not yet";
  EXPECT_TRUE(running(bar));
  advance(seconds(5));
  EXPECT_EQ(get(shellPath), newShell);
  EXPECT_FALSE(get(updatePath).has_value());
  EXPECT_TRUE(get(updateListPath).has_value()) << "the update list is not the bar's";
  EXPECT_GE(shells.closes, 1);
  ASSERT_EQ(shells.started.size(), 2u);
  EXPECT_EQ(shells.started.back(), u"newkestrum");
  EXPECT_TRUE(bar->ended());
}

TEST_F(BarSupervisionTest, WithoutTheUpdateListNothingIsSwapped) {
  put(updatePath, newShell);
  start_shell();
  auto bar = start_bar();
  advance(seconds(3));
  EXPECT_EQ(get(shellPath), oldShell);
  EXPECT_EQ(get(updatePath), newShell);
  EXPECT_EQ(shells.starts, 1);
  EXPECT_TRUE(running(bar));
}

TEST_F(BarSupervisionTest, AnUpdateIsCopiedInWhenTheProgramIsMissing) {
  remove(shellPath);
  put(updatePath, newShell);
  auto bar = start_program(barPath);
  advance(seconds(2));
  EXPECT_EQ(get(shellPath), newShell);
  EXPECT_EQ(shells.started, std::vector<std::u16string>{u"newkestrum"});
  EXPECT_TRUE(bar->ended());
}

// A new copy that cannot be deleted holds what is in place after the swap:
// the next bar leaves it, rather than closing the shell again and again.
TEST_F(BarSupervisionTest, AnUpdateThatCannotBeDeletedIsNotSwappedAgain) {
  put(updatePath, newShell);
  put(updateListPath, "Kestrum.exe\r\n");
  set_attributes(updatePath, FILE_ATTRIBUTE_READONLY);
  start_shell();
  auto first = start_program(barPath);
  advance(seconds(3));
  ASSERT_EQ(get(shellPath), newShell);
  ASSERT_TRUE(get(updatePath).has_value()) << "the delete was expected to fail";
  ASSERT_TRUE(first->ended());
  auto second = start_bar();
  advance(seconds(3));
  EXPECT_TRUE(running(second));
  EXPECT_EQ(shells.starts, 2);
  EXPECT_EQ(shells.closes, 1);
}

TEST_F(BarSupervisionTest, AMissingAutorunCopyIsMadeAndTheShellRestarted) {
  remove(autorunPath);
  start_shell();
  auto bar = start_program(barPath);
  advance(seconds(3));
  EXPECT_EQ(get(autorunPath), oldShell);
  EXPECT_EQ(shells.starts, 2);
  EXPECT_GE(shells.closes, 1);
  EXPECT_TRUE(bar->ended());
  EXPECT_NE(shell_window(), nullptr);
}

TEST_F(BarSupervisionTest, TheShellInFrontClosesFileExplorer) {
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  start_program(u"\\Windows\\fexplore.exe");
  ASSERT_NE(find(u"", u"File Explorer"), nullptr);
  const HWND shell = shell_window();
  run_on_device([&] { SetForegroundWindow(shell); });
  advance(milliseconds(500));
  EXPECT_EQ(find(u"", u"File Explorer"), nullptr);
  EXPECT_FALSE(bar_visible());
}

}  // namespace
