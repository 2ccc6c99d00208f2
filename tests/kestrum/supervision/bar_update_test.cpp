#include <gtest/gtest.h>

#include "shell/stand_ins.h"

using namespace std::chrono_literals;
#include "supervision/bar_update.h"

namespace {

class BarUpdateTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string installed = root + u"\\kvo\\Taskrail.exe";
  const std::u16string staged = root + u"\\kvo\\update\\Taskrail.exe";
  ktest::StandInLog log;

  HWND replace() {
    HWND bar = nullptr;
    ktest::RunOnDeviceFor(*this, u"updater", 2s, [&] { bar = ReplaceBarFromUpdateFolder(root, nullptr).barWnd; });
    return bar;
  }
};

TEST_F(BarUpdateTest, AStagedBarReplacesTheRunningOneWhichIsClosedFirst) {
  ktest::AddStandInBar(*this, installed, log);
  start(installed);
  idle();
  ASSERT_EQ(log.barStarts, 1);
  // The new copy is the same program under a mark that shows it was copied.
  const std::string newCopy = std::string(kp::kernel::kRomStubMagic) + "standinbar\nversion=2\n";
  put(staged, newCopy);

  replace();
  idle();
  EXPECT_EQ(log.barCloses, 1);
  EXPECT_EQ(get(installed), newCopy);
  EXPECT_FALSE(get(staged)) << "the staged copy goes once copied";
  EXPECT_EQ(log.barStarts, 2);
  outside([&] { EXPECT_NE(device().user().find_window(u"", u"Taskrail"), nullptr); });
}

TEST_F(BarUpdateTest, WithoutAStagedCopyNothingHappens) {
  ktest::AddStandInBar(*this, installed, log);
  start(installed);
  idle();
  replace();
  idle();
  EXPECT_EQ(log.barCloses, 0);
  EXPECT_EQ(log.barStarts, 1);
}

}  // namespace
