// Taps on the launcher's slot buttons on the simulated device: the slot's
// program starts (or its document opens), or a running copy comes forward.
#include <gtest/gtest.h>

#include <cstdio>

#include "framework/framework_state.h"
#include "resources/resource_ids.h"
#include "shell/launcher_dlg.h"
#include "shell/launcher_fixture.h"

namespace {

class LauncherSlotTest : public ktest::LauncherFixture {
 protected:
  HWND slot_button(int k) { return control(launcher(), IDC_SLOT_BUTTONS[k - 1]); }
  // A tap on the screen, where the button shows.
  void tap_slot(int k) {
    const HWND button = slot_button(k);
    ASSERT_NE(button, nullptr);
    bool tapped = false;
    outside([&] { tapped = device().user().tap(button); });
    ASSERT_TRUE(tapped) << "slot " << k << " does not show";
    idle();
  }
  bool enabled(int k) { return info(slot_button(k))->enabled; }
  // As the bar's "Return Kestrum" does.
  void bring_launcher_forward() {
    const HWND w = launcher();
    outside([&] { device().user().focus().set_foreground(w); });
    idle();
  }

  // The front window's title, and the path of the program that shows it.
  std::pair<std::u16string, std::u16string> in_front() {
    std::pair<std::u16string, std::u16string> r;
    outside([&] {
      for (const auto& w : device().user().windows())
        if (w.foreground) {
          auto p = kernel().find_process(w.pid);
          r = {w.title, p ? p->module_path() : u""};
        }
    });
    return r;
  }
  std::u16string last_bar_text() { return standIns.barTexts.empty() ? u"" : standIns.barTexts.back(); }

  // The event line the shell writes now for a program started from a slot.
  std::string run_line(const std::string& caption) {
    SYSTEMTIME t{};
    outside([&] { GetLocalTime(&t); });
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "\"%d/%02d/%02d\",\"%02d:%02d:%02d\"", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return "\"" + device_id() + "\",\"5\"," + stamp + ",\"Run Application " + caption + "\"";
  }

  // The running shell's main window object, for what no command of the
  // shell sets yet (the armed kill, the assignment mode, a session).
  template <class Fn>
  void with_dialog(Fn fn) {
    const HWND w = launcher();
    ASSERT_NE(w, nullptr);
    outside([&] {
      auto process = kernel().find_process(device().user().info(w)->pid);
      ASSERT_TRUE(process);
      auto& windows = process->local<kp::afx::FrameworkState>().permanent;
      ASSERT_TRUE(windows.count(w));
      fn(*static_cast<CLauncherDlg*>(windows.at(w)));
    });
  }

  // A program of the device showing one window, titled or not, shown or not.
  void add_window_program(const std::u16string& name, const std::u16string& title, bool visible) {
    add_program(name, [name, title, visible](const std::u16string&) {
      HWND w = ktest::StandInWindow((name + u"Wnd").c_str(), title.c_str(), {0, 26, 240, 294}, nullptr);
      if (!visible) ShowWindow(w, SW_HIDE);
      return ktest::StandInLoop();
    });
  }
};

TEST_F(LauncherSlotTest, ATapStartsTheProgramLogsItAndLocksOnlyThatButton) {
  configure_slots({{1, u"\\Windows\\calc.exe"}, {2, u"\\Windows\\pword.exe"}});
  start_shell();
  standIns.barTexts.clear();
  const std::string expected = run_line("calc ");
  tap_slot(1);
  EXPECT_EQ(instances(u"\\Windows\\calc.exe"), 1);
  EXPECT_EQ(in_front().first, u"Calculator");
  ASSERT_FALSE(log_lines().empty());
  EXPECT_EQ(log_lines().back(), expected);
  EXPECT_EQ(last_bar_text(), u"10");
  EXPECT_FALSE(enabled(1));
  EXPECT_TRUE(enabled(2));
  advance(std::chrono::milliseconds(9900));
  EXPECT_FALSE(enabled(1)) << "locked for ten seconds";
  EXPECT_TRUE(enabled(2));
  EXPECT_EQ(instances(u"\\Windows\\calc.exe"), 1);
}

TEST_F(LauncherSlotTest, DuringANetworkSessionTheBarHearsOfItWithTheStart) {
  configure_slots({{5, u"\\Windows\\calc.exe"}});
  start_shell();
  with_dialog([](CLauncherDlg& d) { d.m_sessionActive = TRUE; });
  tap_slot(5);
  EXPECT_EQ(last_bar_text(), u"11");
  EXPECT_EQ(instances(u"\\Windows\\calc.exe"), 1);
}

TEST_F(LauncherSlotTest, ATapOnARunningProgramBringsItsWindowForwardAndStartsNothing) {
  configure_slots({{3, u"\\Windows\\calc.exe"}});
  ASSERT_TRUE(start(u"\\Windows\\calc.exe").process);
  start_shell();
  ASSERT_EQ(in_front().first, u"Kestrum");
  standIns.barTexts.clear();
  const std::string expected = run_line("calc ");
  tap_slot(3);
  EXPECT_EQ(in_front().first, u"Calculator");
  EXPECT_EQ(instances(u"\\Windows\\calc.exe"), 1);
  EXPECT_TRUE(enabled(3)) << "nothing was started, so nothing is locked";
  EXPECT_EQ(log_lines().back(), expected);
  EXPECT_EQ(last_bar_text(), u"10");
}

TEST_F(LauncherSlotTest, AProgramWithoutAVisibleTitledWindowIsStartedAgain) {
  add_window_program(u"untitled", u"", true);
  add_window_program(u"hidden", u"Hidden Tool", false);
  configure_slots({{1, u"\\Windows\\untitled.exe"}, {2, u"\\Windows\\hidden.exe"}});
  ASSERT_TRUE(start(u"\\Windows\\untitled.exe").process);
  ASSERT_TRUE(start(u"\\Windows\\hidden.exe").process);
  start_shell();
  tap_slot(2);
  EXPECT_EQ(instances(u"\\Windows\\hidden.exe"), 2);
  // The untitled window lies over the launcher now: the shell's own window
  // comes back to the front as the bar's "Return Kestrum" brings it.
  bring_launcher_forward();
  idle();
  tap_slot(1);
  EXPECT_EQ(instances(u"\\Windows\\untitled.exe"), 2);
}

TEST_F(LauncherSlotTest, AProgramThatCannotStartIsReported) {
  configure_slots({{4, u"\\Program Files\\missing.exe"}});
  start_shell();
  standIns.barTexts.clear();
  const std::string expected = run_line("missing ");
  tap_slot(4);
  std::u16string text;
  const HWND box = message_box(text);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(kp::text::to_utf8(text), "Can't run \\Program Files\\missing.exe");
  EXPECT_EQ(log_lines().back(), expected) << "logged before the start was tried";
  outside([&] { device().user().tap(device().user().control(box, IDOK)); });
  idle();
  EXPECT_EQ(message_box(text), nullptr);
  EXPECT_FALSE(enabled(4));
  EXPECT_EQ(last_bar_text(), u"10");
}

// Only a path ending in "exe" as written is started directly; the shell
// opens the others, so a missing "MISSING.EXE" gets the shell's own word and
// not the launcher's message.
TEST_F(LauncherSlotTest, APathEndingInUpperCaseEXEIsOpenedThroughTheShell) {
  configure_slots({{1, u"\\Windows\\CALC.EXE"}, {2, u"\\Program Files\\MISSING.EXE"}});
  start_shell();
  tap_slot(2);
  std::u16string text;
  EXPECT_EQ(message_box(text), nullptr) << kp::text::to_utf8(text);
  EXPECT_FALSE(enabled(2));
  bring_launcher_forward();
  idle();
  tap_slot(1);
  EXPECT_EQ(instances(u"\\Windows\\calc.exe"), 1);
  EXPECT_EQ(message_box(text), nullptr);
}

TEST_F(LauncherSlotTest, ADocumentShowsItsIconAndOpensWithTheProgramRegisteredForIt) {
  put(u"\\My Documents\\notes.txt", "Buy milk\r\n");
  configure_slots(
      {{1, u"\\My Documents\\notes.txt"}, {2, u"\\Windows\\pword.exe"}, {3, u"\\Windows\\calc.exe"}});
  start_shell();
  // The icon sits centred, 3 pixels from the top (its last rows meet the
  // caption): a document shows the icon of the program that opens it.
  auto icon_of = [&](int k) {
    const RECT r = info(slot_button(k))->rect;
    const int left = r.left + (r.right - r.left - 32) / 2;
    std::vector<std::uint32_t> pixels;
    outside([&] {
      for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 32; ++x) pixels.push_back(device().user().pixel(left + x, r.top + 3 + y) & 0xFFFFFF);
    });
    return pixels;
  };
  EXPECT_EQ(icon_of(1), icon_of(2));
  EXPECT_NE(icon_of(1), icon_of(3));
  EXPECT_EQ(info(slot_button(1))->title, u"notes ");

  tap_slot(1);
  EXPECT_EQ(in_front(), std::make_pair(std::u16string(u"notes"), std::u16string(u"\\Windows\\pword.exe")));
  EXPECT_FALSE(enabled(1));
  EXPECT_EQ(log_lines().back().substr(log_lines().back().rfind(",\"")), ",\"Run Application notes \"");
}

// The program registered for a document is read at start-up; when it
// already shows a window, that window comes forward and nothing is opened.
TEST_F(LauncherSlotTest, ADocumentWhoseProgramRunsBringsThatProgramForward) {
  add_window_program(u"viewer", u"Viewer", true);
  ASSERT_EQ(with([&] { return reg().set_string(u"HKCR\\txtfile\\shell\\open\\Command", u"", u"\\Windows\\viewer.exe %1"); }),
            ERROR_SUCCESS);
  put(u"\\My Documents\\notes.txt", "Buy milk\r\n");
  configure_slots({{6, u"\\My Documents\\notes.txt"}, {7, u"\\My Documents\\notes.txt"}});
  start_shell();
  tap_slot(6);
  EXPECT_EQ(instances(u"\\Windows\\viewer.exe"), 1) << "opened with the registered program";
  EXPECT_EQ(instances(u"\\Windows\\pword.exe"), 0);
  // Start-up found viewer.exe for the type, so a tap finds its window.
  bring_launcher_forward();
  tap_slot(7);
  EXPECT_EQ(instances(u"\\Windows\\viewer.exe"), 1);
  EXPECT_EQ(in_front().first, u"Viewer");
  EXPECT_TRUE(enabled(7));
}

TEST_F(LauncherSlotTest, WithTheKillArmedATapOnlyChoosesTheSlot) {
  configure_slots({{2, u"\\Windows\\calc.exe"}, {9, u"\\Windows\\pword.exe"}});
  start_shell();
  const auto lines = log_lines().size();
  standIns.barTexts.clear();
  with_dialog([](CLauncherDlg& d) { d.m_killArmed = TRUE; });
  tap_slot(9);
  tap_slot(2);
  int chosen = 0;
  with_dialog([&](CLauncherDlg& d) { chosen = d.m_chosenSlot; });
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(log_lines().size(), lines) << "nothing is logged";
  EXPECT_EQ(instances(u"\\Windows\\calc.exe"), 0);
  EXPECT_EQ(instances(u"\\Windows\\pword.exe"), 0);
  EXPECT_TRUE(enabled(2));
  EXPECT_TRUE(standIns.barTexts.empty());
}

TEST_F(LauncherSlotTest, WhileSlotsAreAssignedATapStartsNothingAndChoosesNoSlot) {
  configure_slots({{2, u"\\Windows\\calc.exe"}});
  start_shell();
  const auto lines = log_lines().size();
  with_dialog([](CLauncherDlg& d) { d.m_slotAssignMode = TRUE; });
  tap_slot(2);
  int chosen = -1;
  with_dialog([&](CLauncherDlg& d) { chosen = d.m_chosenSlot; });
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(log_lines().size(), lines);
  EXPECT_EQ(instances(u"\\Windows\\calc.exe"), 0);
  EXPECT_TRUE(enabled(2));
}

}  // namespace
