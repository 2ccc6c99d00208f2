// The control-panel host and the applet library on the device.
#include <gtest/gtest.h>

#include "ce/cpl.h"
#include "ce/gdi.h"
#include "ce/kernel.h"
#include "rom/control_panel/applet_window.h"
#include "rom/control_panel/control_panel_window.h"
#include "rom_fixture.h"

namespace {

using kp::rom::AppletWindow;

// Runs the control-panel host with various command lines and checks the windows it leaves open,
// then has a program call the applet library directly. The applet window shows its applet and page
// in child controls, which is how the tests tell what was opened. A host process lives as long as
// it has a window, so its end is checked along with the closing.
class ControlPanel : public romtest::RomFixture {
 protected:
  HWND settings() { return find(u"KpApplet", u"Settings"); }
};

// The fields are library, applet number and page number, the last two counted from 0: 7,1 is the
// second page of Screen. A line without a page opens the first one.
TEST_F(ControlPanel, CommandLineOpensThatAppletAtThatPage) {
  struct Case {
    const char16_t* args;
    const char* applet;
    const char* page;
  };
  const Case cases[] = {
      {u"cplmain.cpl,2,0", "Brightness", "Brightness"},
      {u"cplmain.cpl,16,0", "Clock", "Time"},
      {u"cplmain.cpl,7,1", "Screen", "Alignment"},
      {u"cplmain.cpl,17,0", "Connections", "Connections"},
      {u"cplmain.cpl,3,9", "Power", "Battery"},  // a page the applet lacks opens its first
      {u"\\Windows\\cplmain.cpl,1", "Owner Information", "Identification"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.args));
    auto r = run(kp::rom::kControlPanelPath, c.args);
    HWND w = settings();
    ASSERT_NE(w, nullptr);
    // The applet must belong to the host just started, not to a window left over from an earlier
    // row.
    EXPECT_EQ(info(w)->pid, r.process->id());
    EXPECT_EQ(text8(control(w, AppletWindow::kNameId)), c.applet);
    EXPECT_EQ(text8(control(w, AppletWindow::kPageId)), c.page);
    // "ok" closes the applet, and with its last window the host ends.
    ASSERT_TRUE(tap(control(w, AppletWindow::kOkId)));
    EXPECT_EQ(settings(), nullptr);
    EXPECT_TRUE(r.process->ended());
  }
}

TEST_F(ControlPanel, BadCommandLinesOpenNothing) {
  // A file by that name is present, so this row shows that a file alone does not make a library
  // loadable.
  write(u"\\Windows\\PowerCPL.cpl", "not a library the device has");
  for (const char16_t* args : {u"cplmain.cpl,18,0", u"cplmain.cpl,x", u"PowerCPL.cpl,0,0", u"nothing.cpl,0,0"}) {
    SCOPED_TRACE(kp::text::to_utf8(args));
    auto r = run(kp::rom::kControlPanelPath, args);
    ASSERT_TRUE(r.process);
    EXPECT_TRUE(r.process->ended());
    // The host reports failure through its exit code; merely ending without a window would look
    // like a normal close.
    EXPECT_NE(r.process->exit_code(), 0u);
    EXPECT_EQ(find(u"", u"Settings"), nullptr);
  }
}

TEST_F(ControlPanel, PageTabsSwitchThePage) {
  run(kp::rom::kControlPanelPath, u"cplmain.cpl,16,0");
  HWND w = settings();
  ASSERT_TRUE(tap(child_by_text(w, u"Alarms")));
  EXPECT_EQ(text(control(w, AppletWindow::kPageId)), u"Alarms");
}

TEST_F(ControlPanel, TheListOpensAnAppletOnATap) {
  auto r = run(kp::rom::kControlPanelPath, u"");
  HWND panel = find(u"KpControlPanel", u"Settings");
  ASSERT_NE(panel, nullptr);
  int entries = 0;
  outside([&] { entries = static_cast<int>(wm().children(panel).size()); });
  // One child window for each applet, the same number that CPL_GETCOUNT reports in the protocol
  // test below.
  EXPECT_EQ(entries, 18);
  ASSERT_TRUE(tap(child_by_text(panel, u"Clock")));
  HWND w = settings();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(text(control(w, AppletWindow::kNameId)), u"Clock");
  // The host keeps running while any of its windows is open.
  outside([&] { PostMessageW(panel, WM_CLOSE, 0, 0); });
  idle();
  // The list is closed but the Clock applet is still open, so the host must stay until that window
  // closes as well.
  EXPECT_FALSE(r.process->ended());
  outside([&] { PostMessageW(w, WM_CLOSE, 0, 0); });
  idle();
  EXPECT_TRUE(r.process->ended());
}

// A program drives the applet library itself, as a settings list does.
TEST_F(ControlPanel, TheAppletProtocolThroughTheLibrary) {
  struct Seen {
    // Starting at -1 lets a call that never ran be told from one that returned 0, which is the
    // success value expected of dblclk.
    LONG init = -1, count = -1, inquire_past_end = -1, dblclk_past_end = -1, dblclk = -1;
    std::vector<std::u16string> names;
    int icons = 0;
    std::u16string window_title, applet_name;
    bool same_process = false;
  } seen;
  add_program(u"lister", [&](const std::u16string&) {
    HMODULE lib = LoadLibraryW(u"cplmain.cpl");
    auto proc = reinterpret_cast<APPLET_PROC>(GetProcAddressW(lib, u"CPlApplet"));
    if (!proc) return 1;
    seen.init = proc(nullptr, CPL_INIT, 0, 0);
    seen.count = proc(nullptr, CPL_GETCOUNT, 0, 0);
    for (LONG i = 0; i < seen.count; ++i) {
      NEWCPLINFOW info{};
      // For this message the first parameter is the applet's index and the second points to the
      // structure to fill. An applet that returns nonzero is skipped, and the check for 18 names
      // then fails.
      if (proc(nullptr, CPL_NEWINQUIRE, i, reinterpret_cast<LPARAM>(&info)) != 0) continue;
      seen.names.push_back(info.szName);
      ICONINFO ii{};
      seen.icons += info.hIcon && GetIconInfo(info.hIcon, &ii);
    }
    NEWCPLINFOW past{};
    // The count itself is the first index past the end: with 18 applets the valid ones are 0 to
    // 17.
    seen.inquire_past_end = proc(nullptr, CPL_NEWINQUIRE, seen.count, reinterpret_cast<LPARAM>(&past));
    seen.dblclk_past_end = proc(nullptr, CPL_DBLCLK, seen.count, 0);
    // Applet 2 is Brightness. The call returns while the window is open, so the lines after it can
    // look the window up at once.
    seen.dblclk = proc(nullptr, CPL_DBLCLK, 2, 0);
    HWND w = FindWindowW(nullptr, u"Settings");
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    seen.same_process = pid == GetCurrentProcessId();
    WCHAR name[64] = {};
    GetWindowTextW(GetDlgItem(w, AppletWindow::kNameId), name, 64);
    seen.applet_name = name;
    // Keeps the program alive and serves the applet's window after the calls above. Closing the
    // applet must not end this loop, which the last check relies on.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
  });
  auto r = run(u"\\Windows\\lister.exe");
  EXPECT_NE(seen.init, 0);
  EXPECT_EQ(seen.count, 18);
  ASSERT_EQ(seen.names.size(), 18u);
  EXPECT_EQ(seen.names[3], u"Power");
  EXPECT_EQ(seen.names[16], u"Clock");
  EXPECT_EQ(seen.icons, 18);
  EXPECT_NE(seen.inquire_past_end, 0);
  EXPECT_NE(seen.dblclk_past_end, 0);
  EXPECT_EQ(seen.dblclk, 0);
  EXPECT_TRUE(seen.same_process) << "the applet opens in the caller's process";
  EXPECT_EQ(seen.applet_name, u"Brightness");
  // Its window is pumped by the caller's own loop.
  HWND w = settings();
  // The taps are handled only because the lister's loop dispatches the messages; the library runs
  // no loop of its own for them.
  ASSERT_TRUE(tap(child_by_text(w, u"Brightness")));
  ASSERT_TRUE(tap(control(w, AppletWindow::kOkId)));
  EXPECT_EQ(settings(), nullptr);
  EXPECT_FALSE(r.process->ended()) << "closing the applet leaves its caller running";
}

}  // namespace

namespace {

// A device of the family that carries its own power program and applet.
class PowerProgramsDevice : public romtest::RomFixture {
 protected:
  // The base class sets up a device first, and it is then replaced by one built from a copy of the
  // same options with only power_programs changed.
  void SetUp() override {
    RomFixture::SetUp();
    auto o = options();
    o.power_programs = true;
    make_device(o);
  }
  HWND power_property() { return find(u"", u"Power Property"); }
};

// The same library that the plain device refuses opens here. Page 1 is the second page, Advanced,
// and closing the single window ends the host.
TEST_F(PowerProgramsDevice, TheHostOpensThePowerAppletOfPowerCplTitledPowerProperty) {
  auto r = run(kp::rom::kControlPanelPath, u"PowerCPL.cpl,0,1");
  const HWND w = power_property();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(info(w)->pid, r.process->id());
  EXPECT_EQ(text8(control(w, AppletWindow::kNameId)), "Power");
  EXPECT_EQ(text8(control(w, AppletWindow::kPageId)), "Advanced");
  ASSERT_TRUE(tap(control(w, AppletWindow::kOkId)));
  EXPECT_TRUE(r.process->ended());
}

TEST_F(PowerProgramsDevice, PowerExeShowsThePowerPropertyWindowAndAHardResetKeepsBoth) {
  // The program opens its own power window even though the arguments name the Power applet of
  // cplmain.cpl.
  run(u"\\Windows\\Power.exe", u"cplmain.cpl,3,0");
  EXPECT_NE(power_property(), nullptr);
  // With the file gone beforehand, finding it afterwards proves that the reset wrote it back
  // rather than just leaving it alone.
  outside([&] { device().storage().remove(u"\\Windows\\PowerCPL.cpl"); });
  device().reset_hard();
  idle();
  for (const char16_t* path : {u"\\Windows\\Power.exe", u"\\Windows\\PowerCPL.cpl"}) {
    std::optional<std::string> bytes;
    outside([&] { bytes = device().storage().read_file(path); });
    EXPECT_TRUE(bytes) << kp::text::to_utf8(path);
  }
}

}  // namespace
