// The ROM on a whole device: the boot starts its shell, resets put it back,
// its libraries restart the device, its button raises the input panel.
#include <gtest/gtest.h>

#include "ce/aygshell.h"
#include "ce/crt.h"
#include "ce/storage.h"
#include "ce/kernel.h"
#include "ce/power.h"
#include "ce/registry.h"
#include "rom_fixture.h"

namespace {

// Boots a complete device and checks what its user and programs would meet. It derives from the
// plain device fixture, so tests call boot() themselves, and then idle() to let the started
// programs settle before looking at windows or processes. State is read inside outside() and
// copied out before it is checked.
class DeviceRom : public ktest::DeviceFixture {
 protected:
  HWND find(std::u16string_view class_name, std::u16string_view title) {
    HWND h = nullptr;
    outside([&] { h = device().user().find_window(class_name, title); });
    return h;
  }
  // Reads the counter from the device's registry; a missing value counts as 0.
  DWORD boot_count() {
    DWORD n = 0;
    outside([&] { n = device().registry().dword(u"HKLM\\Comm", u"BootCount").value_or(0); });
    return n;
  }
  // Ended processes can still be in the kernel's list, so they are filtered out here.
  std::vector<std::u16string> running() {
    std::vector<std::u16string> out;
    outside([&] {
      for (const auto& p : kernel().processes())
        if (!p->ended()) out.push_back(p->module_path());
    });
    return out;
  }
};

TEST_F(DeviceRom, TheBootStartsTheShellThenTheStartUpShortcuts) {
  // 19 is the length of the quoted path: 17 characters and 2 quotes.
  write(u"\\Windows\\StartUp\\Calculator.lnk", "19#\"\\Windows\\calc.exe\"");
  device().boot();
  idle();
  EXPECT_NE(find(u"HHTaskBar", u""), nullptr);
  EXPECT_NE(find(u"DesktopExplorerWindow", u"Desktop"), nullptr);
  EXPECT_NE(find(u"Calculator", u"Calculator"), nullptr);
  const auto& report = device().power().last_boot();
  ASSERT_GE(report.started.size(), 2u);
  // The shell must come first in the report, ahead of the StartUp shortcut, and have a real
  // process id.
  EXPECT_EQ(report.started[0].target, kp::rom::kShellPath);
  EXPECT_NE(report.started[0].pid, 0u);
}

TEST_F(DeviceRom, AHardResetBringsTheRomBackAndBootsItsShell) {
  device().boot();
  idle();
  // One ROM file is spoiled and one foreign file added, so the reset has to show both halves:
  // restoring its own files and dropping the rest.
  write(u"\\Windows\\calc.exe", "broken");
  write(u"\\Windows\\Start Menu\\Extra.lnk", "20#\"\\Windows\\extra.exe\"");
  device().reset_hard();
  idle();
  std::optional<std::string> calc, extra;
  outside([&] {
    calc = device().storage().read_file(kp::rom::kCalcPath);
    extra = device().storage().read_file(u"\\Windows\\Start Menu\\Extra.lnk");
  });
  EXPECT_EQ(calc, "KPROM calc\n");
  EXPECT_FALSE(extra);
  // The device has booted twice by now, yet the count is 1 because a hard reset starts it over.
  EXPECT_EQ(boot_count(), 1u);
  EXPECT_NE(find(u"HHTaskBar", u""), nullptr);
}

// The restart calls as programs reach them: by name in the ROM's libraries.
TEST_F(DeviceRom, TheLibrariesRestartTheDevice) {
  struct Case {
    const char16_t* library;
    const char16_t* entry;
  };
  const Case cases[] = {{u"Coredll.dll", u"SetSystemPowerState"}, {u"aygshell.dll", u"ExitWindowsEx"}};
  device().boot();
  idle();
  // Each row restarts the device once more, so the expected count moves along with the loop.
  DWORD boots = boot_count();
  for (const Case& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.entry));
    bool asked = false;
    // Registered again for each row, so that the program calls the entry point of that row.
    add_program(u"restarter", [&](const std::u16string&) {
      HMODULE lib = LoadLibraryW(c.library);
      FARPROC f = GetProcAddressW(lib, c.entry);
      if (!f) return 1;
      // The two entry points differ in signature and in how they report success: ExitWindowsEx
      // returns nonzero, SetSystemPowerState returns ERROR_SUCCESS, which is 0. Each pointer is
      // therefore cast and judged in its own way.
      if (std::u16string_view(c.entry) == u"ExitWindowsEx")
        asked = reinterpret_cast<BOOL (*)(UINT, DWORD)>(f)(EWX_REBOOT, 0) != FALSE;
      else
        asked = reinterpret_cast<DWORD (*)(LPCWSTR, DWORD, DWORD)>(f)(nullptr, POWER_STATE_RESET, 0) == ERROR_SUCCESS;
      // The program never leaves by itself, so its absence afterwards shows that the restart ended
      // it.
      Sleep(INFINITE);
      return 0;
    });
    start(u"\\Windows\\restarter.exe");
    idle();
    EXPECT_TRUE(asked);
    EXPECT_EQ(boot_count(), boots + 1) << "the device restarted";
    boots = boot_count();
    const auto now = running();
    EXPECT_EQ(std::count(now.begin(), now.end(), std::u16string(u"\\Windows\\restarter.exe")), 0);
    // Exactly one shell: the old one went down with the restart and the new boot started one.
    EXPECT_EQ(std::count(now.begin(), now.end(), std::u16string(kp::rom::kShellPath)), 1);
  }
}

TEST_F(DeviceRom, TheInputPanelButtonShowsAndHidesThePanel) {
  device().boot();
  idle();
  HWND button = find(u"", u"MS_SIPBUTTON");
  ASSERT_NE(button, nullptr);
  // SipGetInfo is asked from inside a small program, as an application would do it. Each call
  // starts the probe afresh, so the answer reflects the panel at that moment. A failed query
  // counts as hidden.
  auto panel_shown = [&] {
    bool shown = false;
    add_program(u"sipprobe", [&](const std::u16string&) {
      SIPINFO sip{};
      sip.cbSize = SIPINFO_DEVICE_SIZE;
      shown = SipGetInfo(&sip) && (sip.fdwFlags & SIPF_ON);
      return 0;
    });
    start(u"\\Windows\\sipprobe.exe");
    idle();
    return shown;
  };
  EXPECT_FALSE(panel_shown());
  outside([&] { device().user().tap(button); });
  idle();
  EXPECT_TRUE(panel_shown());
  // The same button toggles: the second tap takes the panel away again.
  outside([&] { device().user().tap(button); });
  idle();
  EXPECT_FALSE(panel_shown());
}

// The ROM's files are as they were made, whatever a program tries; files
// beside them in \Windows are the programs' own.
TEST_F(DeviceRom, NoProgramDeletesOrOverwritesAFileOfTheRom) {
  std::optional<std::string> before;
  outside([&] { before = device().storage().read_file(u"\\Windows\\calc.exe"); });
  ASSERT_TRUE(before);
  std::vector<std::pair<std::string, DWORD>> outcomes;
  add_program(u"vandal", [&](const std::u16string&) {
    // The call's result is computed before note() is entered, so GetLastError() still belongs to
    // that call. Success is recorded as 0, whatever the last error was.
    auto note = [&](const char* what, bool ok) { outcomes.emplace_back(what, ok ? 0 : GetLastError()); };
    // Written in another case to show that the protection does not hang on the spelling of the
    // path.
    note("delete", DeleteFileW(u"\\windows\\CALC.EXE"));
    note("move", MoveFileW(u"\\Windows\\calc.exe", u"\\Windows\\old.exe"));
    note("copy over", CopyFileW(u"\\Windows\\pword.exe", u"\\Windows\\calc.exe", FALSE));
    note("attributes", SetFileAttributesW(u"\\Windows\\calc.exe", FILE_ATTRIBUTE_NORMAL));
    note("open to write", _wfopen(u"\\Windows\\calc.exe", u"w+b") != nullptr);
    // The folder holds shortcuts of the ROM, so moving it would carry them off even though no
    // single file is named.
    note("move the folder", MoveFileW(u"\\Windows\\Start Menu", u"\\Menu"));
    // Creating and deleting a file in the same folder must work, which shows that the files are
    // protected and not \Windows as a whole.
    FILE* own = _wfopen(u"\\Windows\\mine.txt", u"w+b");
    if (own) fclose(own);
    note("delete its own", DeleteFileW(u"\\Windows\\mine.txt"));
    return 0;
  });
  ASSERT_TRUE(start(u"vandal").process);
  idle();
  const std::vector<std::pair<std::string, DWORD>> expected = {
      {"delete", ERROR_ACCESS_DENIED},     {"move", ERROR_ACCESS_DENIED},
      {"copy over", ERROR_ACCESS_DENIED},  {"attributes", ERROR_ACCESS_DENIED},
      {"open to write", ERROR_ACCESS_DENIED}, {"move the folder", ERROR_ACCESS_DENIED},
      {"delete its own", 0}};
  // Comparing the full list also proves that the program ran to its end and that no step was
  // skipped.
  EXPECT_EQ(outcomes, expected);
  std::optional<std::string> after;
  outside([&] { after = device().storage().read_file(u"\\Windows\\calc.exe"); });
  // The error codes alone would not reveal a call that failed after changing the file, so the
  // contents are compared too.
  EXPECT_EQ(after, before);
}

}  // namespace
