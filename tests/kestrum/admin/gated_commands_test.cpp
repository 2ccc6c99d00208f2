// The configuration and settings commands behind the password on the
// simulated device: the clock, network, screen and power shortcuts, File
// Explorer opened and closed, the settings list's applets and the soft reset
// that follows them, and the configuration command around its sheet.
#include <gtest/gtest.h>

#include "admin/admin_fixture.h"
#include "rom/control_panel/applet_window.h"

using namespace std::chrono_literals;
using kp::rom::AppletWindow;

namespace {

// The tests take the open applet by its window class and title and tell one applet from another by
// the name shown inside it, since the same window serves for each applet opened here.
class GatedCommandsTest : public ktest::AdminFixture {
 protected:
  HWND applet() { return find(AppletWindow::kClassName, AppletWindow::kTitle); }
  std::u16string applet_name() { return text_of(control(applet(), AppletWindow::kNameId)); }
  HWND explorer() { return find(u"", u"File Explorer"); }
  // A missing value reads as 0, so the tests compare this count with an earlier reading and never
  // with a fixed number.
  DWORD boot_count() { return registry_dword(u"HKLM\\Comm", u"BootCount").value_or(0); }
  // Over the settings list the input panel covers the dialog's OK: the
  // password ends with the keyboard's Enter.
  void enter_on_keyboard(const std::u16string& password) {
    // A failed ASSERT leaves only this helper; the calling test runs on into its own checks.
    ASSERT_NE(gate(), nullptr) << "no password dialog";
    type(password);
    press(VK_RETURN);
  }
};

TEST_F(GatedCommandsTest, TheClockAlwaysAsksThenLogsAndOpensTheClock) {
  start_in_front();
  tap(control(launcher(), IDC_CLOCK_BUTTON));
  ASSERT_NE(gate(), nullptr);
  press_cancel();
  EXPECT_EQ(applet(), nullptr);
  // The count is 0 after the refusal and 1 after the accepted password, which ties the event to
  // the accepted command and not to the tap on the clock.
  EXPECT_EQ(logged("TimeChange"), 0);

  tap(control(launcher(), IDC_CLOCK_BUTTON));
  enter(kInitialPassword);
  ASSERT_NE(applet(), nullptr);
  EXPECT_EQ(applet_name(), u"Clock");
  EXPECT_EQ(logged("TimeChange"), 1);
  EXPECT_EQ(last_bar_text(), u"10");
}

TEST_F(GatedCommandsTest, NetworkScreenAndPowerAskOnlyUnderTheirLocks) {
  // The locks have to be set before start_in_front(): configure() runs a shell once, closes it and
  // rewrites the record it left, and the shell started afterwards works from that.
  configure([](ConfigRecord& r) {
    r.lockNetworkSettings = 1;
    r.lockDisplaySettings = 1;
    r.lockPowerStatus = 1;
  });
  struct Case {
    unsigned command;
    std::u16string applet;
  };
  const Case cases[] = {{ID_NETWORK_SETTINGS, u"Connections"}, {ID_SCREEN_ALIGNMENT, u"Screen"},
                        {ID_POWER_STATUS, u"Power"}};
  start_in_front();
  for (const Case& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.applet));
    bring_launcher_forward();
    command(c.command);
    ASSERT_NE(gate(), nullptr);
    EXPECT_EQ(applet(), nullptr);
    enter(kInitialPassword);
    ASSERT_NE(applet(), nullptr);
    EXPECT_EQ(applet_name(), c.applet);
    // Without this the next round would find the old applet and fail its check that nothing opens
    // before the password.
    post(applet(), WM_CLOSE);
  }
  // The three commands together leave exactly one such event.
  EXPECT_EQ(logged("IP Config"), 1);
}

TEST_F(GatedCommandsTest, FileExplorerOpensAndTheNextUseClosesIt) {
  start_in_front();
  command(ID_FILE_EXPLORER);
  enter(kInitialPassword);
  ASSERT_NE(explorer(), nullptr);
  EXPECT_EQ(logged("File Explorer "), 1);
  advance(3s);
  EXPECT_NE(explorer(), nullptr) << "the administrator's explorer stays open";

  bring_launcher_forward();
  // The same command closes an open explorer. It asks for the password again and logs the same
  // event, so the count ends at 2.
  command(ID_FILE_EXPLORER);
  enter(kInitialPassword);
  idle();
  EXPECT_EQ(explorer(), nullptr);
  EXPECT_EQ(logged("File Explorer "), 2);
}

TEST_F(GatedCommandsTest, AFileExplorerThatCannotStartIsReported) {
  // The missing program is reported only after the password: enter() insists on the dialog before
  // the message is looked for.
  remove(u"\\Windows\\fexplore.exe");
  start_in_front();
  command(ID_FILE_EXPLORER);
  enter(kInitialPassword);
  EXPECT_NE(message_box(u"No Puede Ejecutar fexplore"), nullptr);
}

TEST_F(GatedCommandsTest, AnAppletFromTheListAsksOpensAndTheClosedListResetsTheDevice) {
  start_in_front();
  command(ID_SETTINGS);
  // This handle is used for both applets and for the closing, so the list has to stay open while
  // applets run.
  const HWND list = settings_list();
  ASSERT_NE(list, nullptr);
  tap_item(list, 7);
  ASSERT_NE(gate(), nullptr);
  enter_on_keyboard(kInitialPassword);
  ASSERT_NE(applet(), nullptr);
  EXPECT_EQ(applet_name(), u"Screen");
  // Until the reset the shell and the bar have no titles, and the bar,
  // which would offer its menus over the applet, is gone.
  EXPECT_EQ(find(u"", u"Kestrum"), nullptr);
  EXPECT_EQ(find(u"", u"Taskrail"), nullptr);
  EXPECT_EQ(instances(barPath), 0);

  tap(control(applet(), AppletWindow::kOkId));
  tap_item(list, 2);
  ASSERT_NE(gate(), nullptr) << "every applet asks again";
  enter_on_keyboard(kInitialPassword);
  EXPECT_EQ(applet_name(), u"Brightness");
  tap(control(applet(), AppletWindow::kOkId));

  // Both readings are taken after the second applet has closed, so only what closing the list
  // causes is measured. From a count of 1 the test wants 2, not 3, although two applets were
  // opened.
  const DWORD boots = boot_count();
  const std::size_t lines = log_lines().size();
  post(info(list)->parent, WM_COMMAND, IDOK);
  ASSERT_TRUE(answer_message(u"Device will be Soft Reset..."));
  advance(2s);
  EXPECT_EQ(events_since(lines), std::vector<std::string>{"41 Soft Reset:"});
  EXPECT_EQ(boot_count(), boots + 1) << "one reset for both applets";
}

TEST_F(GatedCommandsTest, AnAppletRefusedAtThePasswordOpensNothingAndTheListClosesWithoutAReset) {
  start_in_front();
  command(ID_SETTINGS);
  const HWND list = settings_list();
  tap_item(list, 7);
  ASSERT_NE(gate(), nullptr);
  press(VK_ESCAPE);
  EXPECT_EQ(gate(), nullptr);
  EXPECT_EQ(applet(), nullptr);
  // The titles go only when an applet is let through; after a refusal the shell can still be found
  // by its name.
  EXPECT_NE(find(u"", u"Kestrum"), nullptr);
  const DWORD boots = boot_count();
  post(info(list)->parent, WM_COMMAND, IDOK);
  advance(2s);
  EXPECT_EQ(boot_count(), boots);
  std::u16string text;
  EXPECT_EQ(message_box(text), nullptr) << kp::text::to_utf8(text);
}

TEST_F(GatedCommandsTest, ConfigurationLogsBeforeThePasswordAndARefusalLeavesTheTimersRunning) {
  start_in_front();
  const std::size_t lines = log_lines().size();
  command(ID_CONFIGURATION);
  ASSERT_NE(gate(), nullptr);
  // Comparing the whole list proves that this is the only event so far, written while the dialog
  // is still open. The clock command, by contrast, logs after the password.
  EXPECT_EQ(events_since(lines), std::vector<std::string>{"32 Option Configuration"});
  press_cancel();
  EXPECT_EQ(find(u"", u"Configuration"), nullptr);
  // The launcher's clock text serves as the sign of a running timer: if the refused command had
  // left it stopped, the text would be the same two seconds later.
  const std::u16string clock = text_of(control(launcher(), IDC_CLOCK_TEXT));
  advance(2s);
  EXPECT_NE(text_of(control(launcher(), IDC_CLOCK_TEXT)), clock);

  command(ID_CONFIGURATION);
  enter(kInitialPassword);
  ASSERT_NE(find(u"", u"Configuration"), nullptr);
}

}  // namespace
