// uninstall.exe itself on the simulated device: its dialog, its two buttons
// tapped as a user taps them, and the help box.
#include <gtest/gtest.h>

#include "resources/uninstall_resources.h"
#include "uninstall/uninstall_fixture.h"

namespace {

// Runs uninstall.exe as a process on the simulated device and judges it from outside, by its
// windows, its exit and the files it leaves. A test lays out an installation, starts the program,
// taps a button, then compares files. Taps go to the dialog found by title at that moment, so
// start_uninstaller has to come first. Snapshots are taken after the start, because starting also
// puts uninstall.exe into a folder they list.
class UninstallProgramTest : public ktest::UninstallFixture {
 protected:
  // EXPECT is used because ASSERT cannot return from a function with a result; a failed start
  // therefore hands back a null process. The idle lets the program reach its dialog before the
  // caller looks for it.
  std::shared_ptr<kp::kernel::Process> start_uninstaller(const std::u16string& path) {
    install_module("uninstall.exe", path);
    auto started = start(path);
    EXPECT_TRUE(started.process) << started.detail;
    idle();
    return started.process;
  }
  HWND dialog() { return find(u"", u"Kestrum UnInstall"); }
  HWND control(int id) {
    const HWND parent = dialog();
    HWND w = nullptr;
    outside([&] { w = device().user().control(parent, id); });
    return w;
  }
  // The ASSERT leaves only this method, so the test itself runs on after a missing button. The
  // closing idle lets the program act on the tap before anything is checked.
  void tap(int id) {
    const HWND button = control(id);
    ASSERT_NE(button, nullptr);
    outside([&] { device().user().tap(button); });
    idle();
  }
};

TEST_F(UninstallProgramTest, TheDialogIsASmallCentredBoxWithItsTwoButtons) {
  auto process = start_uninstaller(programPath);
  ASSERT_FALSE(process->ended());
  const auto box = info(dialog());
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->visible);
  EXPECT_EQ(foreground(), dialog());
  const int width = box->rect.right - box->rect.left, height = box->rect.bottom - box->rect.top;
  EXPECT_LT(width, 240);
  EXPECT_LT(height, 320 - 26);
  // The centre of a 240 by 320 screen is 120, 160. Halving an odd sum drops a half, so one pixel
  // is allowed: edges 19 and 220 give 119.
  EXPECT_LE(std::abs((box->rect.left + box->rect.right) / 2 - 120), 1);
  EXPECT_LE(std::abs((box->rect.top + box->rect.bottom) / 2 - 160), 1);
  EXPECT_EQ(info(control(IDC_UNINSTALL))->title, u"UnInstall");
  EXPECT_EQ(info(control(IDC_UNINSTALL_CANCEL))->title, u"Cancel");
  const HWND w = dialog();
  LRESULT big = 0, small = 0;
  run_on_device([&] {
    big = SendMessageW(w, WM_GETICON, ICON_BIG, 0);
    small = SendMessageW(w, WM_GETICON, ICON_SMALL, 0);
  });
  EXPECT_NE(big, 0);
  EXPECT_EQ(small, big);
}

TEST_F(UninstallProgramTest, UnInstallRemovesTheShellsStateAndCloses) {
  install_at(root);
  auto process = start_uninstaller(programPath);
  tap(IDC_UNINSTALL);
  EXPECT_TRUE(process->ended());
  EXPECT_EQ(dialog(), nullptr);
  // The other program's line stood between the two that go; the exact match also rules out a blank
  // line left behind.
  EXPECT_EQ(get(listPath), std::string(kOtherLine));
  for (const auto& path : removed_below(root)) EXPECT_FALSE(exists(path)) << kp::text::to_utf8(path);
  for (const auto& path : links) EXPECT_FALSE(exists(path)) << kp::text::to_utf8(path);
  for (const auto& path : kept_below(root)) EXPECT_EQ(get(path), content_of(path)) << kp::text::to_utf8(path);
  // The running program's own file is in neither list, so it is checked apart.
  EXPECT_TRUE(exists(programPath));
}

TEST_F(UninstallProgramTest, CancelLeavesEveryFile) {
  install_at(root);
  auto process = start_uninstaller(programPath);
  const auto before = snapshot();
  tap(IDC_UNINSTALL_CANCEL);
  EXPECT_TRUE(process->ended());
  EXPECT_EQ(snapshot(), before);
}

TEST_F(UninstallProgramTest, ASecondRunCompletesWithoutAMessage) {
  install_at(root);
  start_uninstaller(programPath);
  tap(IDC_UNINSTALL);
  const auto after = snapshot();
  auto second = start_uninstaller(programPath);
  // This run finds the files already gone and a list without its own lines. A box waiting for an
  // answer would keep the process from ending.
  tap(IDC_UNINSTALL);
  EXPECT_TRUE(second->ended());
  EXPECT_EQ(snapshot(), after);
}

TEST_F(UninstallProgramTest, WithoutAnAutorunListTheDialogClosesAndNothingIsRemoved) {
  install_at(root);
  // Everything else is still in place, so the unchanged snapshot shows that a missing list stops
  // the removal of files and links too.
  remove(listPath);
  auto process = start_uninstaller(programPath);
  const auto before = snapshot();
  tap(IDC_UNINSTALL);
  EXPECT_TRUE(process->ended());
  EXPECT_EQ(snapshot(), before);
}

// A program directly in the top folder has an empty root: it works on the
// installation in \kvo and \2577 of the object store.
TEST_F(UninstallProgramTest, AProgramInTheTopFolderWorksOnTheObjectStoresInstallation) {
  install_at(root);
  // Both installations share the same three links, so this test checks only what lies below each
  // root.
  install_at(u"");
  auto process = start_uninstaller(u"\\uninstall.exe");
  tap(IDC_UNINSTALL);
  EXPECT_TRUE(process->ended());
  EXPECT_EQ(get(u"\\2577\\AUTOUSER.DAT"), std::string(kOtherLine));
  for (const auto& path : removed_below(u"")) EXPECT_FALSE(exists(path)) << kp::text::to_utf8(path);
  for (const auto& path : kept_below(u"")) EXPECT_TRUE(exists(path)) << kp::text::to_utf8(path);
  EXPECT_EQ(get(listPath), std::string(kShellLine) + kOtherLine + kSiblingLine);
  for (const auto& path : removed_below(root)) EXPECT_TRUE(exists(path)) << kp::text::to_utf8(path);
}

TEST_F(UninstallProgramTest, HelpShowsAHelpBoxAndTheDialogStays) {
  install_at(root);
  auto process = start_uninstaller(programPath);
  const HWND w = dialog();
  // Posted, not sent: a send would not return while the handler keeps its box open.
  run_on_device([&] { PostMessageW(w, WM_HELP, 0, 0); });
  const HWND box = message_box(u"Help");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(info(box)->title, u"uninstall");
  const HWND ok = message_box(u"OK");
  // Searching by the button's text yields the box, so the button itself is looked up among its
  // children.
  EXPECT_EQ(ok, box);
  HWND okButton = nullptr;
  outside([&] {
    for (const auto& c : device().user().children(box))
      if (c.title == u"OK") okButton = c.handle;
  });
  outside([&] { device().user().tap(okButton); });
  idle();
  EXPECT_EQ(message_box(u"Help"), nullptr);
  EXPECT_FALSE(process->ended());
  EXPECT_NE(dialog(), nullptr);
  const auto before = snapshot();
  tap(IDC_UNINSTALL_CANCEL);
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
