// The card's autorun program: copied to \Windows and run with "install" when
// the card comes in, run with "uninstall" when it goes.
#include <gtest/gtest.h>

#include "power_fixture.h"

namespace {

class CardTest : public ptest::PowerFixture {};

TEST_F(CardTest, InsertionInstallsAndRemovalUninstallsFromTheCopy) {
  std::vector<std::string> runs;
  add_program_at(u"\\Storage Card\\2577\\autorun.exe", u"autorun", [&](const std::u16string& cmd) {
    runs.push_back(kp::text::to_utf8(cmd));
    return 0;
  });
  device().eject_card();
  idle();
  EXPECT_TRUE(runs.empty());  // nothing was copied yet
  device().insert_card();
  idle();
  EXPECT_EQ(runs, (std::vector<std::string>{"install"}));
  EXPECT_TRUE(exists(u"\\Windows\\autorun.exe"));
  device().eject_card();
  idle();
  EXPECT_EQ(runs, (std::vector<std::string>{"install", "uninstall"}));
  EXPECT_FALSE(exists(u"\\Storage Card\\2577\\autorun.exe"));
}

TEST_F(CardTest, ACardWithoutAutorunProgramStartsNothing) {
  device().eject_card();
  idle();
  device().insert_card();
  idle();
  EXPECT_FALSE(exists(u"\\Windows\\autorun.exe"));
  EXPECT_TRUE(running().empty());
}

TEST_F(CardTest, ARunningCopyIsNotReplacedOrStartedAgain) {
  int installs = 0;
  add_program_at(u"\\Storage Card\\2577\\autorun.exe", u"autorun", [&](const std::u16string& cmd) {
    if (cmd == u"install") ++installs;
    Sleep(INFINITE);
    return 0;
  });
  device().eject_card();
  idle();
  device().insert_card();
  idle();
  ASSERT_EQ(installs, 1);
  device().eject_card();  // "uninstall" starts a second process of the same copy
  idle();
  device().insert_card();  // the copy is busy: it cannot be replaced
  idle();
  EXPECT_EQ(installs, 1);
}

}  // namespace
