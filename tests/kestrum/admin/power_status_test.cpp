// Power Status and the battery button: the device's power page opens, and a
// second later the shell's strip on it shows the power state, refreshed
// every second, until the page closes.
#include <gtest/gtest.h>

#include "admin/admin_fixture.h"
#include "ce/power.h"
#include "power/battery.h"
#include "resources/resource_ids.h"
#include "rom/control_panel/applet_window.h"

using namespace std::chrono_literals;

namespace {

// The tests let simulated time pass with advance(), since the strip appears a second after the
// page and its texts follow the battery at the next refresh. The strip is looked up anew on a
// given host window, so the same helpers serve the control panel's page and the power program's
// window.
class PowerStatusTest : public ktest::AdminFixture {
 protected:
  HWND power_page() { return find(u"", u"Settings"); }
  HWND strip_on(HWND host) {
    HWND strip = nullptr;
    outside([&] {
      // The strip is recognised by what it holds: a child of the host that has the percent
      // control. The result stays null when no child has one.
      for (const auto& c : device().user().children(host))
        if (device().user().control(c.handle, IDC_STRIP_PERCENT)) strip = c.handle;
    });
    return strip;
  }
  std::vector<std::u16string> strip_texts(HWND strip) {
    // The order is line, battery flag, percent, and the expected lists below rely on it.
    return {text_of(control(strip, IDC_STRIP_AC_LINE)), text_of(control(strip, IDC_STRIP_BATTERY_FLAG)),
            text_of(control(strip, IDC_STRIP_PERCENT))};
  }
};

TEST_F(PowerStatusTest, TheBatteryButtonOpensThePowerPageWithTheStripOnIt) {
  set_power(AC_LINE_OFFLINE, 85);
  start_in_front();
  tap(control(launcher(), IDC_BATTERY_BUTTON));
  EXPECT_EQ(command_lines(u"\\Windows\\ctlpnl.exe"), std::vector<std::u16string>{u"cplmain.cpl,3,0"});
  const HWND page = power_page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(text_of(control(page, kp::rom::AppletWindow::kNameId)), u"Power");
  EXPECT_EQ(strip_on(page), nullptr) << "not before a second has passed";

  advance(1s);
  const HWND strip = strip_on(page);
  ASSERT_NE(strip, nullptr);
  const auto placed = info(strip)->rect;
  const auto host = info(page)->rect;
  // Differences between the two rectangles are compared, so the result does not depend on where
  // the page stands on the screen.
  EXPECT_EQ(placed.left - host.left, 0);
  EXPECT_EQ(placed.right - placed.left, 220);
  EXPECT_EQ(placed.bottom - placed.top, 30);
  // In front of the page's own texts, where it lies over them.
  const HWND flag = control(strip, IDC_STRIP_BATTERY_FLAG);
  const RECT r = info(flag)->rect;
  HWND hit = nullptr;
  // WindowFromPoint returns the window on top at that point. Getting the flag's own label at its
  // centre shows that the page's texts don't cover the strip there.
  run_on_device([&] { hit = WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2}); });
  EXPECT_EQ(hit, flag);
  advance(1s);
  EXPECT_EQ(strip_texts(strip), (std::vector<std::u16string>{u"OFF LINE", u"HIGH", u"85%"}));

  set_power(AC_LINE_ONLINE, 40);
  advance(1s);
  EXPECT_EQ(strip_texts(strip), (std::vector<std::u16string>{u"ON LINE", u"CHARGING", u"40%"}));
  // With no percentage known the text becomes empty, not 0%.
  set_power(AC_LINE_UNKNOWN, std::nullopt);
  advance(1s);
  EXPECT_EQ(strip_texts(strip), (std::vector<std::u16string>{u"UNKNOWN", u"UNKNOWN", u""}));
  outside([&] { device().battery().force_flag(BYTE{0x09}); });
  set_power(AC_LINE_OFFLINE, 12);
  advance(1s);
  // The round before left UNKNOWN in the flag's place, so that word stays while the line and the
  // percentage move on to OFF LINE and 12%.
  EXPECT_EQ(strip_texts(strip), (std::vector<std::u16string>{u"OFF LINE", u"UNKNOWN", u"12%"}))
      << "a flag without a word keeps the last one";
}

TEST_F(PowerStatusTest, TheStripGoesWithThePageAndTheNextPageGetsANewOne) {
  start_in_front();
  command(ID_POWER_STATUS);
  advance(2s);
  HWND page = power_page();
  ASSERT_NE(strip_on(page), nullptr);
  tap(control(page, kp::rom::AppletWindow::kOkId));
  EXPECT_EQ(power_page(), nullptr);
  // Three seconds span several refreshes, so one still running against the closed page would do
  // its harm before the launcher is looked for.
  advance(3s);
  ASSERT_NE(launcher(), nullptr) << "the shell outlives the strip's host";

  bring_launcher_forward();
  command(ID_POWER_STATUS);
  advance(2s);
  page = power_page();
  ASSERT_NE(page, nullptr);
  EXPECT_NE(strip_on(page), nullptr);
}

TEST_F(PowerStatusTest, WithoutAPowerPageTheStripIsNotShownAnywhere) {
  remove(u"\\Windows\\ctlpnl.exe");
  start_in_front();
  command(ID_POWER_STATUS);
  // This runs past the one-second mark at which the strip is due, so the shell has to get through
  // that step with no page to put it on.
  advance(3s);
  EXPECT_EQ(power_page(), nullptr);
  EXPECT_NE(launcher(), nullptr);
}

// The control-panel host's place taken by a program that notes how it was
// started: a library the device does not have would end the real one at once.
TEST_F(PowerStatusTest, TheDevicesOwnPowerProgramAndAppletAreUsedWhenPresent) {
  std::vector<std::u16string> hostLines;
  add_program(u"hostprobe", [&](const std::u16string& line) {
    hostLines.push_back(line);
    return 0;
  });
  put(u"\\Windows\\ctlpnl.exe", std::string(kp::kernel::kRomStubMagic) + "hostprobe\n");
  struct Case {
    bool powerProgram, powerApplet;
    std::u16string program, commandLine;
  };
  // The two files are looked for independently: Power.exe decides which program is started,
  // PowerCPL.cpl decides the command line. With the program alone present, Power.exe is started
  // with cplmain.cpl,3,0.
  const Case cases[] = {
      {false, false, u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,3,0"},
      {false, true, u"\\Windows\\ctlpnl.exe", u"PowerCPL.cpl,0,0"},
      {true, false, u"\\Windows\\Power.exe", u"cplmain.cpl,3,0"},
      {true, true, u"\\Windows\\Power.exe", u"PowerCPL.cpl,0,0"},
  };
  start_in_front();
  for (const Case& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.program + u" " + c.commandLine));
    // Both files are removed first so that nothing from the round before decides this one.
    remove(u"\\Windows\\Power.exe");
    remove(u"\\Windows\\PowerCPL.cpl");
    if (c.powerProgram) put(u"\\Windows\\Power.exe", "KPROM app\ntitle=Power Property\n");
    if (c.powerApplet) put(u"\\Windows\\PowerCPL.cpl", "");
    hostLines.clear();
    bring_launcher_forward();
    command(ID_POWER_STATUS);
    if (!c.powerProgram) {
      EXPECT_EQ(hostLines, std::vector<std::u16string>{c.commandLine});
      continue;
    }
    EXPECT_TRUE(hostLines.empty());
    EXPECT_EQ(command_lines(c.program), std::vector<std::u16string>{c.commandLine});
    // The power program's window is the strip's other host.
    advance(1s);
    const HWND page = find(u"", u"Power Property");
    ASSERT_NE(page, nullptr);
    EXPECT_NE(strip_on(page), nullptr);
    // Closed here so that the next round's search by title cannot find this window again.
    post(page, WM_CLOSE);
  }
}

}  // namespace
