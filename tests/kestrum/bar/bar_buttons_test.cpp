// The bar's buttons on the simulated device: close, task menu, keyboard,
// calculator, the activity indicator, and what a full-screen Internet
// Explorer greys.
#include <gtest/gtest.h>

#include "bar/bar_fixture.h"
#include "resources/resource_ids.h"

namespace {

using std::chrono::milliseconds;

class BarButtonsTest : public ktest::BarFixture {
 protected:
  void command(int id) {
    const HWND to = bar();
    outside([&] { device().user().post(to, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); });
    idle();
  }
};

TEST_F(BarButtonsTest, CloseClosesTheProgramInFrontOnly) {
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  tap(IDC_BAR_CLOSE);
  EXPECT_EQ(find(u"", u"Notes"), nullptr);
  EXPECT_NE(shell_window(), nullptr);
  EXPECT_NE(bar(), nullptr);

  // With the shell in front last, nothing is closed, the bar neither.
  const HWND shell = shell_window();
  run_on_device([&] { SetForegroundWindow(shell); });
  advance(milliseconds(500));
  command(IDC_BAR_CLOSE);
  advance(milliseconds(500));
  EXPECT_NE(shell_window(), nullptr);
  EXPECT_NE(bar(), nullptr);
  EXPECT_EQ(shells.closes, 0);
}

TEST_F(BarButtonsTest, CloseDoesNothingWhenTheRecordTurnsItOff) {
  record.enableCloseButton = 0;
  save_record();
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  tap(IDC_BAR_CLOSE);
  advance(milliseconds(500));
  EXPECT_NE(find(u"", u"Notes"), nullptr);
}

TEST_F(BarButtonsTest, TheTaskMenuListsVisibleTitledWindowsFrontToBack) {
  start_shell();
  start_bar();
  start_app(u"Alpha");
  start_app(u"Bravo");
  app_in_front(u"Charlie");
  tap(IDC_BAR_KEYBOARD);
  const auto menu = open_menu();
  ASSERT_GE(menu.size(), 3u);
  EXPECT_EQ(std::vector<std::u16string>(menu.begin(), menu.begin() + 3),
            (std::vector<std::u16string>{u"Charlie", u"Bravo", u"Alpha"}));
  for (const char16_t* hidden : {u"Kestrum", u"Taskrail", u"MS_SIPBUTTON"})
    EXPECT_EQ(std::count(menu.begin(), menu.end(), hidden), 0) << kp::text::to_utf8(hidden);
  choose(2);
  EXPECT_EQ(foreground(), find(u"", u"Alpha"));
}

// The task list is a text of titles, each followed by a comma: a title
// holding a comma becomes two entries, and neither names a window.
TEST_F(BarButtonsTest, ATitleWithACommaSplitsIntoEntriesThatFindNothing) {
  start_shell();
  start_bar();
  app_in_front(u"Mail, Inbox");
  for (const char16_t* part : {u"Mail", u"Inbox"}) {
    SCOPED_TRACE(kp::text::to_utf8(part));
    tap(IDC_BAR_KEYBOARD);
    const auto menu = open_menu();
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu[0], u"Mail");
    EXPECT_EQ(menu[1], u"Inbox");
    ASSERT_EQ(foreground(), bar()) << "the tap brought the bar to the front";
    choose(part == std::u16string(u"Mail") ? 0 : 1);
    EXPECT_EQ(foreground(), bar()) << "no window has that title";
    advance(milliseconds(500));
  }
}

TEST_F(BarButtonsTest, TheKeyboardToggleRaisesAndLowersTheInputPanel) {
  record.showKeyboardIcon = 1;
  save_record();
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  EXPECT_EQ(shown_icon(IDC_BAR_KEYBOARD, {IDI_BAR_KEYBOARD, IDI_BAR_TASKS}), IDI_BAR_KEYBOARD);
  tap(IDC_BAR_KEYBOARD);
  EXPECT_TRUE(keyboard_up());
  EXPECT_TRUE(open_menu().empty()) << "no task menu while the button is the keyboard's";
  advance(milliseconds(500));
  tap(IDC_BAR_KEYBOARD);
  EXPECT_FALSE(keyboard_up());
  // The keyboard icon below the strip toggles it whatever the record says.
  command(IDC_BAR_KEYBOARD_ICON);
  EXPECT_TRUE(keyboard_up());
}

TEST_F(BarButtonsTest, TheTaskButtonShowsTwoWindowsWithoutTheKeyboardSetting) {
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  EXPECT_EQ(shown_icon(IDC_BAR_KEYBOARD, {IDI_BAR_KEYBOARD, IDI_BAR_TASKS}), IDI_BAR_TASKS);
  EXPECT_EQ(shown_icon(IDC_BAR_CLOSE, {IDI_BAR_CLOSE}), IDI_BAR_CLOSE);
  EXPECT_EQ(shown_icon(IDC_BAR_CALCULATOR, {IDI_BAR_CALCULATOR}), IDI_BAR_CALCULATOR);
}

TEST_F(BarButtonsTest, TheCalculatorStartsWhenTheRecordAllowsIt) {
  for (LONG allowed : {0, 1}) {
    SCOPED_TRACE(allowed);
    record.enableCalculator = allowed;
    save_record();
    start_shell();
    auto bar = start_bar();
    app_in_front(u"Notes");
    tap(IDC_BAR_CALCULATOR);
    EXPECT_EQ(find(u"", u"Calculator") != nullptr, allowed == 1);
    const HWND to = this->bar();
    outside([&] { device().user().post(to, WM_CLOSE, 0, 0); });
    idle();
    ASSERT_TRUE(bar->ended());
  }
}

// The calculator button and the large calculator icon below the strip both
// start it; when it cannot be started the bar says so.
TEST_F(BarButtonsTest, ACalculatorThatCannotStartIsReported) {
  remove(u"\\Windows\\calc.exe");
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  for (int id : {IDC_BAR_CALCULATOR, IDC_BAR_CALCULATOR_ICON}) {
    SCOPED_TRACE(id);
    command(id);
    const HWND box = message_box(u"No Puede Ejecutar Calc");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(info(box)->title, u"Taskrail");
    outside([&] { device().user().post(box, WM_COMMAND, IDOK, 0); });
    idle();
    EXPECT_EQ(message_box(u"No Puede Ejecutar Calc"), nullptr);
  }
  EXPECT_NE(bar(), nullptr);
}

// While the shell reports a session and another program is in front the
// indicator runs its four frames, one a tick; "10" stops it at once.
TEST_F(BarButtonsTest, TheActivityIndicatorAnimatesDuringASession) {
  start_shell();
  start_bar();
  EXPECT_EQ(shown_icon(IDC_BAR_ACTIVITY, {IDI_BAR_ACTIVITY_IDLE}), 0) << "hidden";
  app_in_front(u"Notes", u"11");
  const std::initializer_list<int> all = {IDI_BAR_ACTIVITY_IDLE, 182, 183, 198, 196};
  std::vector<int> frames{shown_icon(IDC_BAR_ACTIVITY, all)};
  for (int i = 0; i < 4; ++i) {
    advance(milliseconds(500));
    frames.push_back(shown_icon(IDC_BAR_ACTIVITY, all));
  }
  EXPECT_EQ(frames, (std::vector<int>{182, 183, 198, 196, 182}));
  tell_bar(u"10");
  EXPECT_EQ(shown_icon(IDC_BAR_ACTIVITY, all), IDI_BAR_ACTIVITY_IDLE);
  advance(milliseconds(1000));
  EXPECT_EQ(shown_icon(IDC_BAR_ACTIVITY, all), IDI_BAR_ACTIVITY_IDLE);
}

TEST_F(BarButtonsTest, AFullScreenInternetExplorerGreysTheButtonsButClose) {
  record.ieFullScreen = 1;
  save_record();
  start_shell();
  start_bar();
  start_program(u"\\Windows\\iexplore.exe");
  tell_bar(u"10");
  advance(milliseconds(500));
  ASSERT_NE(find(u"", u"Internet Explorer"), nullptr);
  const int greyed[] = {IDC_BAR_START, IDC_BAR_ACTIVITY, IDC_BAR_CALCULATOR, IDC_BAR_BATTERY, IDC_BAR_KEYBOARD};
  for (int tick = 0; tick < 3; ++tick) {
    for (int id : greyed) EXPECT_FALSE(control_enabled(id)) << id << " tick " << tick;
    EXPECT_TRUE(control_enabled(IDC_BAR_CLOSE));
    advance(milliseconds(500));
  }
  tap(IDC_BAR_CLOSE);
  EXPECT_EQ(find(u"", u"Internet Explorer"), nullptr);
  advance(milliseconds(500));
  for (int id : greyed) EXPECT_TRUE(control_enabled(id)) << id;
}

// The bar reads the setting at start-up and when its start menu opens: a
// change saved in between counts from the next opening.
TEST_F(BarButtonsTest, AChangedFullScreenSettingCountsFromTheNextReading) {
  start_shell();
  start_bar();
  start_program(u"\\Windows\\iexplore.exe");
  tell_bar(u"10");
  advance(milliseconds(500));
  record.ieFullScreen = 1;
  save_record();
  advance(milliseconds(1000));
  EXPECT_TRUE(control_enabled(IDC_BAR_START)) << "not read yet";
  tap(IDC_BAR_START);
  cancel_menu();
  advance(milliseconds(500));
  EXPECT_FALSE(control_enabled(IDC_BAR_START));
  EXPECT_FALSE(control_enabled(IDC_BAR_KEYBOARD));
  EXPECT_TRUE(control_enabled(IDC_BAR_CLOSE));
}

TEST_F(BarButtonsTest, InternetExplorerGreysNothingWithoutFullScreen) {
  start_shell();
  start_bar();
  start_program(u"\\Windows\\iexplore.exe");
  tell_bar(u"10");
  advance(milliseconds(1000));
  EXPECT_TRUE(control_enabled(IDC_BAR_START));
}

}  // namespace
