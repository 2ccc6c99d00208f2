// The standard shell: hardware buttons, the start menu, the task bar.
#include <gtest/gtest.h>

#include "ce/aygshell.h"
#include "ce/kernel.h"
#include "ce/user.h"
#include "rom/shell/start_menu_window.h"
#include "rom/shell/task_bar_window.h"
#include "rom_fixture.h"

namespace {

using namespace std::chrono_literals;

// Runs the shell before each test and keeps its process, so a test can ask afterwards whether it
// is still alive.
class Shell : public romtest::RomFixture {
 protected:
  void SetUp() override {
    // The ROM has to be installed before the shell can be started from it.
    RomFixture::SetUp();
    shell_ = run(kp::rom::kShellPath).process;
    ASSERT_TRUE(shell_);
  }
  // Sends a full press, down and then up, and lets the device settle before the caller looks for
  // the result.
  void button(UINT vk) {
    outside([&] {
      wm().key(vk, true);
      wm().key(vk, false);
    });
    idle();
  }
  int windows_of_class(std::u16string_view class_name) {
    int n = 0;
    outside([&] {
      for (const auto& w : wm().windows()) n += w.class_name == class_name;
    });
    return n;
  }
  // The menu's window can be found while it is hidden, so tests check its visible flag rather than
  // whether the handle is null.
  HWND start_menu() { return find(kp::rom::StartMenuWindow::kClassName, u""); }
  std::shared_ptr<kp::kernel::Process> shell_;
};

TEST_F(Shell, HardwareButtonsStartTheirPrograms) {
  struct Case {
    UINT vk;
    const char16_t* title;
  };
  const Case cases[] = {{VK_APP1, u"Calculator"},
                        {VK_APP2, u"File Explorer"},
                        {VK_APP3, u"Internet Explorer"},
                        {VK_APP4, u"Pocket Word"}};
  // The programs stay open from row to row, so the later buttons are also tested with another
  // program in front.
  for (const Case& c : cases) {
    button(c.vk);
    EXPECT_NE(find(u"", c.title), nullptr) << kp::text::to_utf8(c.title);
  }
}

TEST_F(Shell, AProgramThatTakesAButtonKeepsItUntilItLetsGo) {
  int presses = 0;
  bool took = false;
  add_program(u"kiosk", [&](const std::u16string&) {
    static const WNDCLASSW wc = [] {
      WNDCLASSW c{};
      c.lpfnWndProc = DefWindowProcW;
      c.lpszClassName = u"KioskWnd";
      return c;
    }();
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"KioskWnd", u"Kiosk", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    // UnregisterFunc1 is looked up by name in coredll.dll and called through a pointer with the
    // matching signature.
    HMODULE core = LoadLibraryW(u"coredll.dll");
    auto unregister = reinterpret_cast<BOOL (*)(UINT, UINT)>(GetProcAddressW(core, u"UnregisterFunc1"));
    // The order matters: the shell holds the key, so it has to be released before RegisterHotKey
    // can claim it. The && chain makes took true only if the function was found and both calls
    // succeeded. The key code also serves as the hot key's id, which UnregisterHotKey needs later.
    took = unregister && unregister(MOD_WIN, VK_APP1) && RegisterHotKey(w, VK_APP1, MOD_WIN, VK_APP1);
    // The pointer into the library is not used after this.
    FreeLibrary(core);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == WM_HOTKEY) ++presses;
      // WM_USER is the test's signal to give the key back. It is handled here so that the thread
      // that registered the hot key also releases it.
      if (msg.message == WM_USER) UnregisterHotKey(w, VK_APP1);
      DispatchMessageW(&msg);
    }
    return 0;
  });
  auto kiosk = run(u"\\Windows\\kiosk.exe");
  // The kiosk is still running in its message loop at this point, but took was set before the loop
  // began. Without the key the rest of the test would say nothing.
  ASSERT_TRUE(took);
  button(VK_APP1);
  advance(3s);  // the shell's refreshes do not take it back while it is held
  button(VK_APP1);
  // Both presses went to the kiosk, one right away and one after three seconds, and neither
  // started the calculator.
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(windows_of_class(u"Calculator"), 0);
  // The other buttons stay the shell's.
  button(VK_APP2);
  EXPECT_NE(find(u"", u"File Explorer"), nullptr);

  // Given back, the key is the shell's again after its next refresh.
  outside([&] { PostThreadMessageW(kiosk.process->main_thread()->id(), WM_USER, 0, 0); });
  idle();
  advance(1s);
  button(VK_APP1);
  // The third press no longer reaches the kiosk, whose count stays at 2, and starts the calculator
  // instead.
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(windows_of_class(u"Calculator"), 1);
}

TEST_F(Shell, TheStartMenuListsShortcutsAndStartsThem) {
  // A shortcut written by hand, with a count that is wrong.
  write(u"\\Windows\\Start Menu\\Programs\\Stock.lnk", "3#\"\\Program Files\\Stock\\stock.exe\"");
  write(u"\\Program Files\\Stock\\stock.exe", "KPROM app\ntitle=Stock Count\n");
  HWND bar = find(u"HHTaskBar", u"");
  ASSERT_TRUE(tap(control(bar, kp::rom::TaskBarWindow::kStartId)));
  HWND menu = start_menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(info(menu)->visible);
  EXPECT_TRUE(info(menu)->title.empty()) << "task lists leave the menu out";
  std::vector<std::u16string> items;
  outside([&] {
    for (const auto& c : wm().children(menu)) items.push_back(c.title);
  });
  // The comparison covers all children of the menu in order: the ROM's own entries in a fixed
  // order that is not alphabetical, then the shortcut added above.
  const std::vector<std::u16string> expected = {u"Today",      u"Internet Explorer", u"Settings",   u"Calculator",
                                                u"File Explorer", u"Pocket Word",    u"Stock"};
  EXPECT_EQ(items, expected);
  ASSERT_TRUE(tap(child_by_text(menu, u"Stock")));
  // Choosing an entry closes the menu as well as starting the program.
  EXPECT_FALSE(info(menu)->visible);
  EXPECT_NE(find(u"", u"Stock Count"), nullptr);
}

TEST_F(Shell, TheStartMenuClosesWhenAnotherWindowComesForward) {
  HWND bar = find(u"HHTaskBar", u"");
  ASSERT_TRUE(tap(control(bar, kp::rom::TaskBarWindow::kStartId)));
  ASSERT_TRUE(info(start_menu())->visible);
  // No tap on the menu is involved; the calculator coming forward is enough to close it.
  run(kp::rom::kCalcPath);
  EXPECT_FALSE(info(start_menu())->visible);
  // And the start button toggles it.
  ASSERT_TRUE(tap(control(bar, kp::rom::TaskBarWindow::kStartId)));
  ASSERT_TRUE(info(start_menu())->visible);
  ASSERT_TRUE(tap(control(bar, kp::rom::TaskBarWindow::kStartId)));
  EXPECT_FALSE(info(start_menu())->visible);
  EXPECT_EQ(info(foreground())->title, u"Calculator") << "the window in front before the menu is in front again";
}

TEST_F(Shell, TodayShowsTheDateAndTheOwner) {
  HWND desktop = find(u"DesktopExplorerWindow", u"Desktop");
  // Until an owner's name is stored, control 102 shows this invitation.
  EXPECT_EQ(text(control(desktop, 102)), u"Tap here to set owner information");
  add_program(u"owner", [&](const std::u16string&) {
    HKEY key = nullptr;
    DWORD d = 0;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Owner", 0, nullptr, 0, 0, nullptr, &key, &d);
    const std::u16string name = u"Ana Lopez";
    // The size of a REG_SZ value is in bytes and includes the closing NUL: nine characters make (9
    // + 1) * 2 = 20.
    RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                   static_cast<DWORD>((name.size() + 1) * 2));
    RegCloseKey(key);
    return 0;
  });
  run(u"\\Windows\\owner.exe");
  // The desktop is already open and has to notice the new name by itself, so a minute passes
  // first.
  advance(60s);
  EXPECT_EQ(text(control(desktop, 102)), u"Owner: Ana Lopez");
  // The date depends on the device's clock, so the test only asks that something is shown.
  EXPECT_FALSE(text(control(desktop, 101)).empty());
  // A tap on the date opens the clock's settings.
  ASSERT_TRUE(tap(control(desktop, 101)));
  HWND clock = find(u"KpApplet", u"Settings");
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(text(control(clock, 101)), u"Clock");
}

TEST_F(Shell, TheShellIsNotClosedByWmClose) {
  // The handles are all looked up before the first message is posted, so closing one window could
  // not hide another from the search.
  for (HWND w : {find(u"HHTaskBar", u""), find(u"DesktopExplorerWindow", u"Desktop"), find(u"", u"MS_SIPBUTTON")})
    outside([&] { PostMessageW(w, WM_CLOSE, 0, 0); });
  idle();
  EXPECT_FALSE(shell_->ended());
  // A living process is not enough; the bar must also still have its window.
  EXPECT_NE(find(u"HHTaskBar", u""), nullptr);
}

}  // namespace

namespace {

// Unlike Shell, this fixture starts nothing by itself, so the test chooses what is open before the
// screen turns.
class TurnedDisplay : public romtest::RomFixture {};

TEST_F(TurnedDisplay, TheShellAndProgramsFollowTheScreen) {
  run(kp::rom::kShellPath);
  run(kp::rom::kCalcPath);
  // The screen goes from 240 by 320 to 320 by 240 while the windows are open, so they have to move
  // themselves rather than start at the right size.
  outside([&] { wm().set_orientation(true); });
  idle();
  struct Case {
    HWND window;
    RECT rect;
  };
  // The bar takes the top 26 rows, and the desktop and the calculator fill the rest down to 240.
  // The input panel button is 24 by 26 in the lower right corner: 320 - 24 = 296 and 240 - 26 =
  // 214.
  const Case cases[] = {
      {find(u"HHTaskBar", u""), {0, 0, 320, 26}},
      {find(u"DesktopExplorerWindow", u"Desktop"), {0, 26, 320, 240}},
      {find(u"", u"MS_SIPBUTTON"), {296, 214, 320, 240}},
      {find(u"Calculator", u"Calculator"), {0, 26, 320, 240}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.window, nullptr);
    const RECT r = info(c.window)->rect;
    EXPECT_EQ(r.left, c.rect.left) << text8(c.window);
    EXPECT_EQ(r.top, c.rect.top) << text8(c.window);
    EXPECT_EQ(r.right, c.rect.right) << text8(c.window);
    EXPECT_EQ(r.bottom, c.rect.bottom) << text8(c.window);
  }
  // The calculator's keys were laid out again inside the wider window.
  HWND equals = child_by_text(find(u"Calculator", u"Calculator"), u"=");
  // A right edge beyond 240 could not occur in the old, narrower layout. The bottom is measured
  // inside the calculator's window, which is 240 - 26 = 214 high.
  EXPECT_GT(info(equals)->rect.right, 240);
  EXPECT_LE(info(equals)->rect.bottom, 240 - 26);
}

}  // namespace

namespace {

class ShellFullScreen : public romtest::RomFixture {};

TEST_F(ShellFullScreen, TheStartIconGoesWhenAProgramAsks) {
  using namespace std::chrono_literals;
  run(kp::rom::kShellPath);
  HWND bar = find(u"HHTaskBar", u"");
  HWND start_button = control(bar, kp::rom::TaskBarWindow::kStartId);
  // The program captures state by reference, so changing it between two starts makes the same code
  // ask for the opposite.
  DWORD state = SHFS_HIDESTARTICON;
  add_program(u"kiosk", [&](const std::u16string&) {
    static const WNDCLASSW wc = [] {
      WNDCLASSW c{};
      c.lpfnWndProc = DefWindowProcW;
      c.lpszClassName = u"KioskWnd";
      return c;
    }();
    RegisterClassW(&wc);
    // The window starts below the 26-row bar and reaches the bottom, 26 + 294 = 320. It leaves the
    // bar uncovered, so the icon can only vanish because of the request.
    HWND w = CreateWindowExW(0, u"KioskWnd", u"Kiosk", WS_VISIBLE, 0, 26, 240, 294, nullptr, nullptr, nullptr, nullptr);
    SHFullScreen(w, state);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
  });
  run(u"\\Windows\\kiosk.exe");
  advance(1s);
  EXPECT_FALSE(info(start_button)->visible);
  // A hidden button must not open the menu either, so the tap is refused.
  EXPECT_FALSE(tap(start_button));
  state = SHFS_SHOWSTARTICON;
  // This start reads the new state and asks for the icon back.
  run(u"\\Windows\\kiosk.exe");
  advance(1s);
  EXPECT_TRUE(info(start_button)->visible);
}

}  // namespace
