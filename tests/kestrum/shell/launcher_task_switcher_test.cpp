// The launcher's task button on the simulated device: the menu lists the
// other programs' windows front to back and brings the chosen one forward.
#include <gtest/gtest.h>

#include "ce/menubar.h"
#include "controls/controls_room.h"
#include "resources/resource_ids.h"
#include "shell/launcher_fixture.h"

namespace {

class LauncherTaskSwitcherTest : public ktest::LauncherFixture {
 protected:
  // A program showing one window with this title until it is closed.
  std::shared_ptr<kp::kernel::Process> open_window(const std::u16string& title) {
    const std::u16string name = u"window" + kp::text::from_utf8(std::to_string(++windows_));
    add_program(name, [title, this](const std::u16string&) {
      ktest::StandInWindow((u"Program" + title).c_str(), title.c_str(), {0, 26, 240, 294}, &standIns);
      return ktest::StandInLoop();
    });
    auto started = start(u"\\Windows\\" + name + u".exe");
    EXPECT_TRUE(started.process) << started.detail;
    idle();
    return started.process;
  }
  void bring_launcher_forward() {
    const HWND shell = launcher();
    run_on_device([&] { SetForegroundWindow(shell); });
  }
  std::vector<kp::controls::MenuBarRoom::ShownButton> bar_buttons() {
    const HWND shell = launcher();
    HWND bar = nullptr;
    run_on_device([&] { bar = SHFindMenuBar(shell); });
    std::vector<kp::controls::MenuBarRoom::ShownButton> buttons;
    outside([&] { buttons = device().basic_controls().menu_bars().buttons(bar); });
    return buttons;
  }
  void tap_at(const RECT& r) {
    outside([&] {
      device().user().tap_down((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      device().user().tap_up((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    idle();
  }
  void tap_task_button() {
    for (const auto& b : bar_buttons())
      if (b.kind == kp::controls::MenuBarButton::Kind::Tool && b.command == ID_TASK_MENU) return tap_at(b.rect);
    FAIL() << "no task button";
  }
  void tap_main_menu() {
    for (const auto& b : bar_buttons())
      if (b.kind == kp::controls::MenuBarButton::Kind::Menu) return tap_at(b.rect);
    FAIL() << "no menu";
  }
  std::optional<kp::controls::MenuTracker::ShownMenu> shown_menu() {
    std::vector<kp::controls::MenuTracker::ShownMenu> shown;
    outside([&] { shown = device().basic_controls().tracker().shown(); });
    if (shown.empty()) return std::nullopt;
    return shown.back();
  }
  void cancel_menu() {
    outside([&] { device().basic_controls().tracker().cancel(); });
    idle();
  }
  std::u16string foreground_title() {
    const auto i = info(foreground());
    return i ? i->title : u"";
  }

 private:
  int windows_ = 0;
};

TEST_F(LauncherTaskSwitcherTest, TheMenuListsTheOtherWindowsFrontToBackAndSwitchesToTheChosenOne) {
  start_shell();
  open_window(u"Alpha");
  open_window(u"Beta");
  open_window(u"Gamma");
  bring_launcher_forward();
  ASSERT_EQ(foreground(), launcher());

  tap_task_button();
  const auto menu = shown_menu();
  ASSERT_TRUE(menu);
  std::vector<std::u16string> texts;
  for (const auto& item : menu->items) texts.push_back(item.text);
  // Neither the launcher, the bar ("Taskrail") nor the hidden desktop.
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"Gamma", u"Beta", u"Alpha"}));
  EXPECT_EQ(menu->items[1].id, ID_TASK_ENTRIES[1]);
  EXPECT_NE(menu->items[1].id, ID_RUN_SCRIPTS);
  // Opened at the clock button's left edge, 16 pixels above its bottom.
  const RECT clock = info(control(launcher(), IDC_CLOCK_BUTTON))->rect;
  const RECT shown = info(menu->window)->rect;
  EXPECT_EQ(shown.left, clock.left);
  EXPECT_LE(shown.top, clock.bottom - 16);

  const std::size_t barMessages = standIns.barTexts.size();
  choose(1);
  EXPECT_EQ(foreground_title(), u"Beta");
  EXPECT_FALSE(shown_menu()) << "the choice closes the menu";
  for (std::size_t i = barMessages; i < standIns.barTexts.size(); ++i)
    EXPECT_NE(standIns.barTexts[i], u"00") << "nothing of Run Scripts ran";

  // The menu is built anew each time: the new order, the choice by position.
  bring_launcher_forward();
  tap_task_button();
  ASSERT_TRUE(shown_menu());
  EXPECT_EQ(shown_menu()->items.front().text, u"Beta");
  choose(2);
  EXPECT_EQ(foreground_title(), u"Alpha");
}

TEST_F(LauncherTaskSwitcherTest, WithoutOtherWindowsTheMenuIsEmptyAndAClosedWindowIsNotFound) {
  start_shell();
  tap_task_button();
  const auto empty = shown_menu();
  EXPECT_TRUE(!empty || empty->items.empty()) << "every placeholder removed";
  cancel_menu();

  auto alpha = open_window(u"Alpha");
  bring_launcher_forward();
  tap_task_button();
  ASSERT_TRUE(shown_menu());
  ASSERT_EQ(shown_menu()->items.size(), 1u);
  // The program closes while the menu is open: the choice finds nothing.
  outside([&] { kernel().terminate_process(*alpha, 0); });
  idle();
  choose(0);
  EXPECT_EQ(foreground(), launcher());
}

// The menu's "Run Scripts" and the task menu's second entry once shared a
// command; after a task menu with several titles Run Scripts switches nothing.
TEST_F(LauncherTaskSwitcherTest, RunScriptsSwitchesToNoWindow) {
  start_shell();
  open_window(u"Alpha");
  open_window(u"Beta");
  bring_launcher_forward();
  tap_task_button();
  ASSERT_TRUE(shown_menu());
  cancel_menu();

  tap_main_menu();
  const auto menu = shown_menu();
  ASSERT_TRUE(menu);
  std::size_t runScripts = menu->items.size();
  for (std::size_t i = 0; i < menu->items.size(); ++i)
    if (menu->items[i].text == u"Run Scripts") runScripts = i;
  ASSERT_LT(runScripts, menu->items.size());
  choose(runScripts);
  advance(std::chrono::seconds(1));
  EXPECT_NE(foreground_title(), u"Alpha") << "the task menu's second title was not brought forward";
}

}  // namespace
