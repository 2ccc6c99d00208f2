// Kestrum.exe running on the simulated device: the windows it hides and
// shows, the keys it takes, what it tells the bar.
#include <gtest/gtest.h>

#include "ce/menubar.h"
#include "ce/menus.h"
#include "controls/controls_room.h"
#include "shell/launcher_fixture.h"

namespace {

class LauncherWindowTest : public ktest::LauncherFixture {};

TEST_F(LauncherWindowTest, TheStandardShellIsHiddenAndTheLauncherFillsTheScreen) {
  const HWND taskBar = window_of_class(u"HHTaskBar");
  const HWND desktop = window_of_class(u"DesktopExplorerWindow");
  // Checked before the start, so that the hidden state found afterwards can only come from the
  // launcher.
  ASSERT_TRUE(info(taskBar)->visible);
  start_shell();
  EXPECT_FALSE(info(taskBar)->visible);
  EXPECT_FALSE(info(taskBar)->enabled);
  EXPECT_FALSE(info(desktop)->visible);
  const auto shell = info(launcher());
  ASSERT_TRUE(shell);
  EXPECT_TRUE(shell->visible);
  EXPECT_TRUE(shell->foreground);
  EXPECT_EQ(shell->rect.right, 240);
  // The bottom edge reaches 320, the full height of the portrait screen, so no strip is kept free
  // for the hidden task bar.
  EXPECT_EQ(shell->rect.bottom, 320);
}

// Windows dialogs turn Enter into IDOK and Escape into IDCANCEL, which by default close the
// dialog. Both keys have to leave the process running and its window in place.
TEST_F(LauncherWindowTest, EnterAndEscapeDoNotCloseTheShell) {
  auto shell = start_shell();
  for (UINT key : {VK_RETURN, VK_ESCAPE}) {
    press(key);
    EXPECT_FALSE(shell->ended()) << key;
    EXPECT_NE(launcher(), nullptr);
  }
}

TEST_F(LauncherWindowTest, CloseEndsTheShellWithoutGivingBackTheTaskBar) {
  auto shell = start_shell();
  close_shell(shell);
  EXPECT_FALSE(info(window_of_class(u"HHTaskBar"))->visible);
  // The keys go with the shell: the standard shell can take them again.
  BOOL registered = FALSE;
  // RegisterHotKey fails while another window or thread holds the same combination, so success
  // here proves that the shell's registration of 0xC1 is gone.
  run_on_device([&] { registered = RegisterHotKey(nullptr, 1, MOD_WIN, 0xC1); });
  EXPECT_TRUE(registered);
}

TEST_F(LauncherWindowTest, TheHardwareKeysNoLongerReachTheStandardShell) {
  press(0xC1);
  ASSERT_EQ(standIns.shellHotKeys, std::vector<UINT>{0xC1}) << "the stand-in shell has the keys";
  auto shell = start_shell();
  for (UINT key = 0xC1; key <= 0xCF; ++key) press(key);
  EXPECT_EQ(standIns.shellHotKeys, std::vector<UINT>{0xC1});
  EXPECT_FALSE(shell->ended());
}

TEST_F(LauncherWindowTest, TheBarIsStartedWhenItDoesNotRun) {
  // No bar has run yet, so the single start counted below is the shell's doing.
  ASSERT_EQ(standIns.barStarts, 0);
  start_shell();
  EXPECT_EQ(standIns.barStarts, 1);
  HWND bar = nullptr;
  outside([&] { bar = device().user().find_window(u"", u"Taskrail"); });
  EXPECT_NE(bar, nullptr);
}

// The bar hears "1" first when another program is in front, "0" when the
// shell is; the second character is the network session, off here.
TEST_F(LauncherWindowTest, TheBarIsToldWhetherTheShellIsInFront) {
  // The bar is already up before the shell starts, so the shell's first message has a window to go
  // to.
  start(barPath);
  idle();
  start_shell();
  ASSERT_FALSE(standIns.barTexts.empty());
  EXPECT_EQ(standIns.barTexts.back(), u"00");
  // Emptied so that the next text checked must have been sent after the other program came to the
  // front.
  standIns.barTexts.clear();

  // The other program's window covers the whole 240 by 320 screen. Being in front turns the first
  // character to 1, and the second stays 0 because there is no session: "10".
  ktest::StartProgramInFront(*this, {0, 0, 240, 320});
  ASSERT_FALSE(standIns.barTexts.empty());
  EXPECT_EQ(standIns.barTexts.back(), u"10");

  const HWND shell = launcher();
  run_on_device([&] { SetForegroundWindow(shell); });
  EXPECT_EQ(standIns.barTexts.back(), u"00");
  // Two UTF-16 characters and the terminating zero make 3 * 2 = 6 bytes, so the size sent includes
  // the terminator.
  for (DWORD size : standIns.barSizes) EXPECT_EQ(size, 6u);
}

// The shell watches the device's files for arriving updates when the record
// asks for it; the notices it gets are handed back, however many come.
TEST_F(LauncherWindowTest, TheUpdateWatchFollowsTheRecordAndItsNoticesDoNotPileUp) {
  // One start and close creates the full record, which the loop then edits in place.
  close_shell(start_shell());
  std::string record = get(recordPath).value_or("");
  ASSERT_EQ(record.size(), 10700u);
  for (char watch : {'\1', '\0'}) {
    SCOPED_TRACE(static_cast<int>(watch));
    // The low byte of the DWORD at 10692, which is 1 in a new record. The loop tries it on and
    // then off.
    record[10692] = watch;
    put(recordPath, record);
    auto shell = start_shell();
    // Twenty new files give a watching shell a run of notices to hand back. With the watch off the
    // same writes must leave nothing behind either.
    for (int i = 0; i < 20; ++i) put(u"\\My Documents\\note" + kp::text::from_utf8(std::to_string(i)) + u".txt", "x");
    idle();
    // The outstanding count starts at 1, a value that fails, so the check passes only if the real
    // count was read.
    std::size_t registrations = 0, outstanding = 1;
    outside([&] {
      registrations = device().storage().notifier().registrations();
      outstanding = device().storage().notifier().outstanding();
    });
    EXPECT_EQ(registrations, watch ? 1u : 0u);
    EXPECT_EQ(outstanding, 0u);
    // The next round has to start a new shell to read the changed byte; a second instance would
    // end without doing so.
    close_shell(shell);
  }
}

TEST_F(LauncherWindowTest, AFileExplorerLeftOpenIsClosedAtStartUp) {
  add_program(u"explorer", [this](const std::u16string&) {
    ktest::StandInWindow(u"StandInExplorer", u"File Explorer", {0, 26, 240, 294}, &standIns);
    return ktest::StandInLoop();
  });
  auto explorer = start(u"\\Windows\\explorer.exe").process;
  idle();
  start_shell();
  EXPECT_EQ(standIns.barCloses, 1) << "the explorer window was asked to close";
  EXPECT_TRUE(explorer->ended());
}

TEST_F(LauncherWindowTest, TheMenuBarHoldsTheMenuWithoutHardwareButtonsAndSixToolbarButtons) {
  start_shell();
  const HWND shell = launcher();
  std::vector<std::pair<UINT, std::u16string>> items;
  HWND bar = nullptr;
  run_on_device([&] {
    bar = SHFindMenuBar(shell);
    // The menu handle comes back as the message's result, hence the cast. Items are then read by
    // position, which makes their order part of the comparison.
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      WCHAR text[64] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      items.emplace_back(GetMenuItemID(menu, i), text);
    }
  });
  const std::vector<std::pair<UINT, std::u16string>> expected = {
      {32771, u"Configuration"}, {32811, u"Aplications"},     {32812, u"Power Status"}, {32790, u"Suspend"},
      {32791, u"Soft Reset"},    {32792, u"Hard Reset"},      {32793, u"Change PassWord"}, {32795, u"Settings"},
      {32797, u"File Explorer"}, {32798, u"Run Scripts"},     {32773, u"Exit"},
  };
  EXPECT_EQ(items, expected);

  std::vector<std::u16string> menus;
  std::vector<UINT> tools;
  // The buttons are read from the simulator's own view of the bar, since their kind and drawn
  // rectangle are needed. Commands are gathered in bar order, so a swapped pair fails as well.
  outside([&] {
    for (const auto& b : device().basic_controls().menu_bars().buttons(bar)) {
      if (b.kind == kp::controls::MenuBarButton::Kind::Menu) menus.push_back(b.text);
      if (b.kind == kp::controls::MenuBarButton::Kind::Tool) {
        tools.push_back(b.command);
        EXPECT_EQ(b.rect.right - b.rect.left, 23) << "button " << b.command;
      }
    }
  });
  EXPECT_EQ(menus, std::vector<std::u16string>{u"Menu"});
  EXPECT_EQ(tools, (std::vector<UINT>{32821, 32822, 32830, 32788, 32807, 32796}));
}

// The launcher as the user sees it: the title band and the grid's panel of
// its background, the status row, and the menu bar along the bottom.
TEST_F(LauncherWindowTest, TheLauncherLooksRight) {
  start_shell();
  const auto shot = dir_.path() / "launcher.png";
  bool written = false;
  outside([&] { written = device().user().write_screenshot(shot.string()); });
  ASSERT_TRUE(written);
  auto pixel = [&](int x, int y) {
    std::uint32_t p = 0;
    outside([&] { p = device().user().pixel(x, y); });
    // Drops the top byte and leaves red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    return p & 0xFFFFFF;
  };
  // Shift binds tighter than the mask in C++, so each term picks out one colour byte. Blue may go
  // up to 79 where red and green stop at 59, which lets a dark blue count as dark.
  auto dark = [](std::uint32_t p) { return (p >> 16 & 0xFF) < 60 && (p >> 8 & 0xFF) < 60 && (p & 0xFF) < 80; };
  auto light = [](std::uint32_t p) { return (p >> 16 & 0xFF) > 230 && (p >> 8 & 0xFF) > 230 && (p & 0xFF) > 230; };
  EXPECT_TRUE(dark(pixel(200, 30))) << "the title band above the grid";
  const std::uint32_t grid = pixel(110, 120);
  EXPECT_FALSE(dark(grid) || light(grid)) << "the grid's panel";
  // Compares blue with red.
  EXPECT_GT(grid & 0xFF, grid >> 16 & 0xFF) << "a cool grey-blue";
  for (int x : {5, 120, 235}) EXPECT_TRUE(light(pixel(x, 318))) << "the menu bar at the bottom, x " << x;
  // The bar's top edge is at 320 - 26 = 294, so row 290 lies just above it and row 318 well
  // inside.
  EXPECT_FALSE(light(pixel(120, 290))) << "the menu bar is 26 pixels high";
  EXPECT_TRUE(light(pixel(60, 245))) << "the battery text in the status row";
}

// The background follows the display: the landscape picture after the
// device is turned, the portrait one again after it is turned back.
TEST_F(LauncherWindowTest, TurningTheDeviceChangesTheBackgroundAtTheNextPaint) {
  start_shell();
  const HWND shell = launcher();
  // Forces a full repaint, background included, before reading, because the picture is expected to
  // change with the next paint and not with the turn itself. The point (230, 174) is on the screen
  // both at 240 by 320 and at 320 by 240.
  auto repainted_pixel = [&] {
    run_on_device([&] { InvalidateRect(shell, nullptr, TRUE); });
    std::uint32_t p = 0;
    outside([&] { p = device().user().pixel(230, 174); });
    return p;
  };
  const std::uint32_t portrait = repainted_pixel();
  outside([&] { device().user().set_orientation(true); });
  idle();
  const std::uint32_t landscape = repainted_pixel();
  outside([&] { device().user().set_orientation(false); });
  idle();
  EXPECT_NE(landscape, portrait);
  EXPECT_EQ(repainted_pixel(), portrait);
}

}  // namespace
