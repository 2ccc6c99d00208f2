// Kestrum.exe after resets of the simulated device: the boot count tells a
// soft from a hard reset, and after a hard reset the clock is put back.
#include <gtest/gtest.h>

#include "common/reset_block.h"
#include "shell/launcher_fixture.h"

namespace {

class LauncherResetTest : public ktest::LauncherFixture {
 protected:
  // A shell that started once before, at boot `count`, and last saved the
  // time on Christmas Eve 2024 at 18:30 UTC.
  void installed_before(DWORD count) {
    set_boot_count(count);
    close_shell(start_shell());
    ResetBlock block;
    block.lastTime = {2024, 12, 2, 24, 18, 30, 0, 0};
    block.bootCount = count;
    put_bytes(blockPath, block.Encode());
    set_attributes(blockPath, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    put(logPath, "");
  }
  std::string last_text() {
    const auto lines = log_lines();
    if (lines.empty()) return "<no line>";
    const auto at = lines.back().rfind(",\"");
    return lines.back().substr(at + 2, lines.back().size() - at - 3);
  }
};

TEST_F(LauncherResetTest, ASoftResetIsLoggedWithTheBootCount) {
  set_utc({2025, 1, 3, 2, 8, 0, 0, 0});
  installed_before(3);
  set_boot_count(4);
  start_shell();
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(lines[0].rfind(",\"")), ",\"Soft Reset:4\"");
  EXPECT_EQ(last_text(), "StartUp Kestrum");
  EXPECT_EQ(utc().wYear, 2025) << "the clock is not behind: left alone";
}

TEST_F(LauncherResetTest, AfterAHardResetTheClockIsPutBackAndTheUserTold) {
  installed_before(6);
  set_utc({2008, 6, 0, 1, 0, 0, 0, 0});  // the ROM's date
  set_boot_count(1);
  auto shell = start_shell();
  HWND box = nullptr;
  std::u16string text;
  outside([&] {
    for (const auto& w : device().user().windows())
      if (w.title == u"Kestrum" && !device().user().control(w.handle, 1003)) box = w.handle;
    for (const auto& c : device().user().children(box))
      if (c.class_name == u"STATIC" && c.title.find(u"Date") != std::u16string::npos) text = c.title;
  });
  ASSERT_NE(box, nullptr) << "a message box";
  EXPECT_EQ(kp::text::to_utf8(text), "Date Seted to Last Time Reset.\n12/24/2024 19:30:00");
  EXPECT_EQ(utc().wYear, 2024);
  EXPECT_EQ(utc().wMonth, 12);
  HWND ok = control(box, IDOK);
  outside([&] { device().user().tap(ok); });
  idle();
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(",\"Hard Reset\""), std::string::npos) << lines[0];
  EXPECT_EQ(last_text(), "StartUp Kestrum");
  EXPECT_TRUE(get(u"\\Windows\\StartUp\\Kestrum.lnk")) << "the start-up shortcut is made again";
  EXPECT_FALSE(shell->ended());
}

}  // namespace
