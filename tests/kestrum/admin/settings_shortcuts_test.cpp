// The shortcuts into the device's own settings, as the administrator uses
// them from the launcher: the calculator, the screen and network applets,
// and the settings list of the device's applets.
#include <gtest/gtest.h>

#include "admin/admin_fixture.h"
#include "ce/commctrl.h"
#include "resources/resource_ids.h"
#include "rom/control_panel/applet_window.h"

using namespace std::chrono_literals;
using kp::rom::AppletWindow;

namespace {

// Each test sets the record or removes a program first, then starts the shell, gives the command
// and looks for the window, bar text or log line it should leave. The applets share one window
// class and title, so they are told apart by the name and page texts inside the window.
class SettingsShortcutsTest : public ktest::AdminFixture {
 protected:
  HWND applet() { return find(AppletWindow::kClassName, AppletWindow::kTitle); }
  std::pair<std::u16string, std::u16string> applet_and_page() {
    const HWND w = applet();
    return {text_of(control(w, AppletWindow::kNameId)), text_of(control(w, AppletWindow::kPageId))};
  }
};

TEST_F(SettingsShortcutsTest, TheCalculatorOpensWithoutAPasswordAndTheBarTakesOver) {
  start_in_front();
  command(ID_CALCULATOR);
  EXPECT_EQ(instances(u"\\Windows\\calc.exe"), 1);
  EXPECT_EQ(last_bar_text(), u"10");
  EXPECT_EQ(find(u"", u"Lockword"), nullptr);
}

TEST_F(SettingsShortcutsTest, ACalculatorThatCannotStartIsReported) {
  remove(u"\\Windows\\calc.exe");
  start_in_front();
  command(ID_CALCULATOR);
  EXPECT_NE(message_box(u"Cannot run Calc"), nullptr);
}

TEST_F(SettingsShortcutsTest, TheScreenAndNetworkButtonsOpenTheirAppletsAtTheirPages) {
  // The lock is switched off so that the network command opens its applet directly, with no
  // password to enter.
  configure([](ConfigRecord& r) { r.lockNetworkSettings = 0; });
  start_in_front();
  command(ID_SCREEN_ALIGNMENT);
  ASSERT_NE(applet(), nullptr);
  EXPECT_EQ(applet_and_page(), std::make_pair(std::u16string(u"Screen"), std::u16string(u"Alignment")));
  EXPECT_EQ(last_bar_text(), u"10");
  // The first applet has to go before the second is opened, since applet() searches by a class and
  // title that both have.
  post(applet(), WM_CLOSE);

  bring_launcher_forward();
  command(ID_NETWORK_SETTINGS);
  ASSERT_NE(applet(), nullptr);
  EXPECT_EQ(applet_and_page(), std::make_pair(std::u16string(u"Connections"), std::u16string(u"Connections")));
  EXPECT_EQ(logged("IP Config"), 1);
}

TEST_F(SettingsShortcutsTest, ShortcutsSwitchedOffDoNothingAtAll) {
  configure([](ConfigRecord& r) {
    r.enableCalculator = 0;
    r.enableAlignButton = 0;
    r.enableNetworkButton = 0;
    r.lockNetworkSettings = 0;
    r.enableSettings = 0;
    r.enableFileExplorer = 0;
  });
  start_in_front();
  const std::size_t lines = log_lines().size();
  // Log and bar texts are counted before the commands and compared after the last one, so a trace
  // left by any of the five shows up.
  const std::size_t barTexts = standIns.barTexts.size();
  for (unsigned id : {ID_CALCULATOR, ID_SCREEN_ALIGNMENT, ID_NETWORK_SETTINGS, ID_SETTINGS, ID_FILE_EXPLORER}) {
    command(id);
    // A second after each command gives a delayed effect time to appear before the checks.
    advance(1s);
  }
  EXPECT_EQ(instances(u"\\Windows\\calc.exe"), 0);
  EXPECT_EQ(applet(), nullptr);
  EXPECT_EQ(settings_list(), nullptr);
  EXPECT_EQ(find(u"", u"Lockword"), nullptr);
  EXPECT_EQ(log_lines().size(), lines);
  EXPECT_EQ(standIns.barTexts.size(), barTexts);
}

TEST_F(SettingsShortcutsTest, TheSettingsListNamesEveryAppletWithItsNumbers) {
  start_in_front();
  command(ID_SETTINGS);
  const HWND list = settings_list();
  ASSERT_NE(list, nullptr);
  const auto items = list_items(list);
  ASSERT_EQ(items.size(), 18u);
  // The first number is the applet's place in the list, counted from 0: Power(3,1) is items[3],
  // and the 18 entries end with Connections at 17.
  EXPECT_EQ(items[0], u"Password(0,1)");
  EXPECT_EQ(items[3], u"Power(3,1)");
  EXPECT_EQ(items[16], u"Clock(16,1)");
  EXPECT_EQ(items[17], u"Connections(17,1)");
  EXPECT_EQ(last_bar_text(), u"10");

  // Closed without an applet opened: nothing more happens.
  const std::size_t lines = log_lines().size();
  // The list is a control inside a dialog, so the cancel goes to its parent.
  post(info(list)->parent, WM_COMMAND, IDCANCEL);
  advance(2s);
  EXPECT_EQ(settings_list(), nullptr);
  EXPECT_EQ(log_lines().size(), lines);
  std::u16string text;
  // The call fills text with what a box says, so a failure prints the unexpected message.
  EXPECT_EQ(message_box(text), nullptr) << kp::text::to_utf8(text);
}

// A missing library is not treated as an error: the list still opens, with no entries and no
// message box.
TEST_F(SettingsShortcutsTest, WithoutTheAppletLibraryTheListIsEmpty) {
  remove(u"\\Windows\\cplmain.cpl");
  start_in_front();
  command(ID_SETTINGS);
  const HWND list = settings_list();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list_items(list).empty());
  std::u16string text;
  EXPECT_EQ(message_box(text), nullptr);
}

}  // namespace
