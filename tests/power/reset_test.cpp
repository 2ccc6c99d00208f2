// Soft and hard resets and the boot that follows them.
#include <gtest/gtest.h>

#include "ce/aygshell.h"
#include "ce/crt.h"
#include "ce/storage.h"
#include "ce/user.h"
#include "kernel/time_convert.h"
#include "power/shell_ready.h"
#include "power_fixture.h"

using namespace std::chrono_literals;

namespace {

// Boots the simulated device, resets it softly or hard, and checks what is left: processes, files,
// registry values, the boot count and the clock. Device programs are lambdas registered by name;
// they run as processes of the device and report through counters and lists that live in the test,
// which no reset wipes. A test registers programs and writes files, boots, then calls idle() or
// advance() to let the processes run before it looks at the results.
class ResetTest : public ptest::PowerFixture {
 protected:
  // A program of \Windows\StartUp that counts its starts and stays.
  void add_startup_agent() {
    add_rom_program(u"agent", [this](const std::u16string&) {
      ++starts;
      Sleep(INFINITE);
      return 0;
    });
    write(u"\\Windows\\StartUp\\agent.lnk", "22#\"\\Windows\\agent.exe\"");
  }
  int starts = 0;
};

TEST_F(ResetTest, BootCountsUpStartsTheShellThenTheStartUpShortcuts) {
  std::vector<std::string> order;
  // The arguments are appended after a space even when there are none, which is why the expected
  // entry for clock ends in a space.
  add_rom_program(u"clock", [&](const std::u16string& cmd) {
    order.push_back("clock " + kp::text::to_utf8(cmd));
    return 0;
  });
  add_rom_program(u"notes", [&](const std::u16string& cmd) {
    order.push_back("notes " + kp::text::to_utf8(cmd));
    return 0;
  });
  // The count before "#" is wrong on purpose: it is not trusted.
  write(u"\\Windows\\StartUp\\b.lnk", "99#\"\\Windows\\notes.exe\" -quiet");
  // Written after b.lnk yet expected to run before it, so the start order does not follow the
  // order in which the files were written.
  write(u"\\Windows\\StartUp\\a.lnk", "17#\\Windows\\clock.exe");
  // Without a "#" mark this is no shortcut; it must neither start anything nor keep the other two
  // from starting.
  write(u"\\Windows\\StartUp\\broken.lnk", "not a shortcut");
  device().boot();
  idle();
  EXPECT_EQ(boot_count(), 1u);
  EXPECT_EQ(shell_starts, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"clock ", "notes -quiet"}));
  const auto& report = device().power().last_boot();
  ASSERT_GE(report.started.size(), 3u);
  EXPECT_EQ(kp::text::to_utf8(report.started[0].from), "shell");
}

TEST_F(ResetTest, SoftResetEndsEveryProcessWithoutMessagesAndKeepsFilesAndRegistry) {
  int closes = 0;
  int worker_starts = 0;
  add_rom_program(u"worker", [&](const std::u16string&) {
    ++worker_starts;
    WNDCLASSW wc{};
    // Without captures the lambda converts to a plain window procedure, but it cannot reach closes
    // directly. The counter's address travels in the window's user data, stored right after the
    // creation; a WM_CLOSE handled before that would find no pointer there.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_CLOSE) *reinterpret_cast<int*>(GetWindowLongW(h, GWL_USERDATA)) += 1;
      return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = u"Worker";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"Worker", u"Worker", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongW(w, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&closes));
    FILE* f = _wfopen(u"\\My Documents\\open.txt", u"w+b");
    // The stream is neither flushed nor closed here, and the message loop below does not end by
    // itself, so closing the file is left to the reset.
    fputws(u"unsaved", f);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
    return 0;
  });
  write(u"\\My Documents\\keep.txt", "kept");
  outside([&] { device().registry().set_dword(u"HKLM\\Software\\Test", u"Value", 7); });
  device().boot();
  idle();
  ASSERT_TRUE(start(u"worker").process);
  idle();
  // running() sorts the paths, hence this order. Without this check the worker's absence after the
  // reset would prove nothing.
  ASSERT_EQ(running(), (std::vector<std::string>{"\\Windows\\stdshell.exe", "\\Windows\\worker.exe"}));

  device().reset_soft();
  idle();
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(running(), (std::vector<std::string>{"\\Windows\\stdshell.exe"}));
  EXPECT_EQ(shell_starts, 2);
  EXPECT_EQ(boot_count(), 2u);
  EXPECT_TRUE(exists(u"\\My Documents\\keep.txt"));
  // The stream left open was closed, so what the program wrote reached the file.
  std::optional<std::string> open_file;
  outside([&] { open_file = device().storage().read_file(u"\\My Documents\\open.txt"); });
  ASSERT_TRUE(open_file);
  EXPECT_FALSE(open_file->empty());
  std::optional<DWORD> value;
  outside([&] { value = device().registry().dword(u"HKLM\\Software\\Test", u"Value"); });
  EXPECT_EQ(value, 7u);
}

// Each way a program restarts the device on the versions it is used on.
TEST_F(ResetTest, EachRestartCallResetsAndTheCallerEndsWithTheRest) {
  struct Case {
    const char* name;
    std::function<BOOL()> call;
  };
  const Case cases[] = {
      {"ExitWindowsEx", [] { return ExitWindowsEx(EWX_REBOOT, 0); }},
      {"SetSystemPowerState", [] { return SetSystemPowerState(nullptr, POWER_STATE_RESET, 0) == ERROR_SUCCESS; }},
      {"SetSystemPowerState by name", [] { return SetSystemPowerState(u"reboot", 0, 0) == ERROR_SUCCESS; }},
      {"KernelIoControl",
       [] { return KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr); }},
  };
  device().boot();
  idle();
  DWORD count = boot_count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BOOL result = FALSE;
    bool returned = false, woke_after = false;
    // The body is registered anew under the same name in each round because it captures that
    // round's locals by reference. The reset ends the process before the round does.
    add_rom_program(u"restarter", [&](const std::u16string&) {
      result = c.call();
      returned = true;
      // The restart call returns to its caller first, so returned becomes true; the reset then
      // catches the process in this sleep and woke_after stays false.
      Sleep(100);
      woke_after = true;
      return 0;
    });
    ASSERT_TRUE(start(u"restarter").process);
    idle();
    EXPECT_TRUE(result);
    EXPECT_TRUE(returned);
    EXPECT_FALSE(woke_after);
    // The boot before the loop makes the count 1, so the four rounds expect 2, 3, 4 and 5. A hard
    // reset would start again at 1.
    EXPECT_EQ(boot_count(), ++count);
    EXPECT_EQ(running(), (std::vector<std::string>{"\\Windows\\stdshell.exe"}));
  }
}

TEST_F(ResetTest, HardResetRestoresTheRomButKeepsTheCardAndRunsItsStartUpList) {
  std::vector<std::string> order;
  auto recorder = [&](const char* name) {
    // name is copied because recorder's parameter is gone by the time the program runs; order is a
    // local of the test and may be referenced.
    return [&order, name](const std::u16string& cmd) {
      order.push_back(std::string(name) + (cmd.empty() ? "" : " " + kp::text::to_utf8(cmd)));
      return 0;
    };
  };
  add_program_at(u"\\Storage Card\\tools\\first.exe", u"first", recorder("first"));
  add_program_at(u"\\Storage Card\\tools\\second one.exe", u"second", recorder("second"));
  // "run" counts in lower case too, and after a quoted path the rest of the line is the arguments.
  // The COPY line is skipped. An unquoted path goes on to the end of its line, spaces included.
  // This gives "first -a" and then "second".
  write(u"\\Storage Card\\2577\\AUTOUSER.DAT",
        "run \"\\Storage Card\\tools\\first.exe\" -a\r\n"
        "COPY something\r\n"
        "RUN \\Storage Card\\tools\\second one.exe\r\n");
  write(u"\\My Documents\\gone.txt", "x");
  write(u"\\Storage Card\\data.txt", "stays");
  outside([&] { device().registry().set_dword(u"HKLM\\Software\\Test", u"Value", 7); });
  device().boot();
  idle();
  order.clear();  // a first boot of a fresh image works through the list too
  device().reset_soft();
  idle();
  // A soft reset does not work through the card's list.
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(boot_count(), 2u);

  // The ROM's own settings, written while it puts its files back, stay.
  outside([&] {
    // The hook is added only now, so the value cannot stem from the earlier boots. That it
    // survives while Value is gone shows that the registry is cleared before the hooks run, not
    // after.
    device().storage().add_reset_hook(
        [this] { device().registry().set_dword(u"HKLM\\Software\\Apps\\Rom", u"Instl", 1); });
  });
  device().reset_hard();
  idle();
  // This is 1, not 3: the count is kept in the registry, which the hard reset cleared before the
  // new boot counted up.
  EXPECT_EQ(boot_count(), 1u);
  EXPECT_EQ(order, (std::vector<std::string>{"first -a", "second"}));
  std::optional<DWORD> rom_value;
  outside([&] { rom_value = device().registry().dword(u"HKLM\\Software\\Apps\\Rom", u"Instl"); });
  EXPECT_EQ(rom_value, 1u);
  EXPECT_FALSE(exists(u"\\My Documents\\gone.txt"));
  EXPECT_TRUE(exists(u"\\Storage Card\\data.txt"));
  EXPECT_TRUE(exists(u"\\Windows\\stdshell.exe"));  // the ROM put it back
  EXPECT_EQ(shell_starts, 3);
  std::optional<DWORD> value;
  outside([&] { value = device().registry().dword(u"HKLM\\Software\\Test", u"Value"); });
  EXPECT_FALSE(value);
  // The clock is back at the ROM's date, well before today.
  std::uint64_t wall = 0;
  outside([&] { wall = kernel().wall_ticks(); });
  const auto rom = device().power().settings().rom_date_ticks;
  EXPECT_GE(wall, rom);
  // A second has 10'000'000 ticks, so the clock must be less than one minute past the ROM's date.
  EXPECT_LT(wall, rom + 10'000'000ull * 60);
}

TEST_F(ResetTest, CleanRebootFlagMakesTheNextResetHard) {
  write(u"\\My Documents\\gone.txt", "x");
  device().boot();
  idle();
  add_rom_program(u"hardreset", [&](const std::u16string&) {
    SetCleanRebootFlag();
    // Without the flag this same call makes a soft reset, after which the boot count would be 2
    // and the file would still exist.
    KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
    Sleep(INFINITE);
    return 0;
  });
  ASSERT_TRUE(start(u"hardreset").process);
  idle();
  EXPECT_EQ(boot_count(), 1u);
  EXPECT_FALSE(exists(u"\\My Documents\\gone.txt"));
  EXPECT_FALSE(device().power().clean_reboot_pending());
  // The flag is used up: the next reset is soft again.
  device().reset_soft();
  idle();
  EXPECT_EQ(boot_count(), 2u);
}

TEST_F(ResetTest, StartUpShortcutsRunAfterEveryBoot) {
  add_startup_agent();
  device().boot();
  idle();
  device().reset_soft();
  idle();
  device().reset_soft();
  idle();
  EXPECT_EQ(starts, 3);
  // One agent is left after three starts, so each reset ended the copy before it.
  EXPECT_EQ(running(), (std::vector<std::string>{"\\Windows\\agent.exe", "\\Windows\\stdshell.exe"}));
}

// A program started from StartUp must never race the shell for the front:
// it starts once the shell says its windows exist, or once the shell has
// ended without saying so.
TEST_F(ResetTest, StartUpProgramsWaitUntilTheShellIsReady) {
  add_startup_agent();
  add_rom_program(u"slowshell", [](const std::u16string&) {
    Sleep(2000);
    kp::power::announce_shell_ready();
    Sleep(INFINITE);
    return 0;
  });
  add_rom_program(u"failedshell", [](const std::u16string&) {
    Sleep(1000);
    return 1;
  });
  outside([&] { device().power().set_boot_programs({u"\\Windows\\slowshell.exe"}); });
  device().boot();
  // The shell announces itself 2 s after its start. At 1.5 s the agent must still be waiting; one
  // second later, at 2.5 s, it has started.
  advance(1500ms);
  EXPECT_EQ(starts, 0) << "the shell has not said it is ready";
  advance(1s);
  EXPECT_EQ(starts, 1);

  // The new list is used from the next boot on. This shell ends at 1 s without an announcement, so
  // the agent still waits at 0.5 s and has started by 1.5 s.
  outside([&] { device().power().set_boot_programs({u"\\Windows\\failedshell.exe"}); });
  device().reset_soft();
  advance(500ms);
  EXPECT_EQ(starts, 1);
  advance(1s);
  EXPECT_EQ(starts, 2) << "a shell that ended holds nothing up";
}

TEST_F(ResetTest, ResetWhileSuspendedWakesTheDevice) {
  device().boot();
  idle();
  device().power_button();
  ASSERT_TRUE(device().power().suspended());
  device().reset_soft();
  idle();
  EXPECT_FALSE(device().power().suspended());
  EXPECT_EQ(boot_count(), 2u);
}

}  // namespace

namespace {

// The shell the boot starts keeps the hardware keys for its programs until
// another program takes a key away with UnregisterFunc1.
TEST_F(ResetTest, TheBootedShellsHotKeysStartProgramsUntilAProgramTakesThem) {
  int calcs = 0, taken = 0;
  add_rom_program(u"calc", [&](const std::u16string&) {
    ++calcs;
    return 0;
  });
  add_rom_program(u"keyshell", [&](const std::u16string&) {
    // Registered without a window, the hot keys arrive as thread messages, which DispatchMessageW
    // could not deliver, so the loop below handles them itself. The id equals the key code, which
    // lets wParam 0xC1 tell the key.
    for (UINT vk = 0xC1; vk <= 0xC4; ++vk) RegisterHotKey(nullptr, static_cast<int>(vk), MOD_WIN, vk);
    kp::power::announce_shell_ready();
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0))
      if (m.message == WM_HOTKEY && m.wParam == 0xC1) CreateProcessW(u"calc", nullptr, nullptr, nullptr, FALSE, 0,
                                                                      nullptr, nullptr, nullptr, nullptr);
    return 0;
  });
  add_rom_program(u"kiosk", [&](const std::u16string&) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Kiosk";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"Kiosk", u"Kiosk", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    // The shell still holds this key, and a combination that is taken cannot be registered again,
    // so it has to be released first.
    UnregisterFunc1(MOD_WIN, 0xC1);
    RegisterHotKey(w, 0xC1, MOD_WIN, 0xC1);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
      if (m.message == WM_HOTKEY) ++taken;
      DispatchMessageW(&m);
    }
    return 0;
  });
  outside([&] { device().power().set_boot_programs({u"\\Windows\\keyshell.exe"}); });
  device().boot();
  idle();
  outside([&] { device().user().press_key(0xC1); });
  idle();
  EXPECT_EQ(calcs, 1);
  ASSERT_TRUE(start(u"kiosk").process);
  idle();
  outside([&] { device().user().press_key(0xC1); });
  idle();
  // The press went to the kiosk alone: the shell started no second calc.
  EXPECT_EQ(calcs, 1);
  EXPECT_EQ(taken, 1);
  // After a reset the kiosk is gone and the shell has its keys again.
  device().reset_soft();
  idle();
  outside([&] { device().user().press_key(0xC1); });
  idle();
  EXPECT_EQ(calcs, 2);
}

}  // namespace
