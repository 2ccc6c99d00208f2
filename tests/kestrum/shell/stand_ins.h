// Programs that stand in for the companion bar and the device's standard
// shell in the shell's tests: real device programs with real windows, which
// note what reaches them.
#pragma once

#include <string>
#include <vector>

#include "ce/kernel.h"
#include "ce/user.h"
#include "common/device_fixture.h"
#include "power/shell_ready.h"

namespace ktest {

// Runs body as a device program for up to `limit` of device time, for code
// that sleeps or waits; fails the test when it has not ended by then.
// Each program of a test needs its own name.
inline void RunOnDeviceFor(KestrumDeviceFixture& f, const std::u16string& name, std::chrono::nanoseconds limit,
                           const std::function<void()>& body) {
  f.add_program(name, [body](const std::u16string&) {
    body();
    return 0;
  });
  auto started = f.start(u"\\Windows\\" + name + u".exe");
  ASSERT_TRUE(started.process) << started.detail;
  f.advance(limit);
  ASSERT_TRUE(started.process->ended()) << "the program is still running";
}

struct StandInLog {
  std::vector<std::u16string> barTexts;  // WM_COPYDATA texts, as sent
  std::vector<DWORD> barSizes;           // their cbData
  int barStarts = 0;
  int barCloses = 0;                     // WM_CLOSE to any stand-in window
  std::vector<UINT> shellHotKeys;        // keys that reached the standard shell
};

inline LRESULT StandInProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto* log = reinterpret_cast<StandInLog*>(GetWindowLongW(h, GWL_USERDATA));
  switch (m) {
    case WM_CREATE:
      SetWindowLongW(h, GWL_USERDATA,
                     reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
      return 0;
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      if (log && data) {
        const auto* text = static_cast<const WCHAR*>(data->lpData);
        log->barTexts.emplace_back(text, data->cbData / 2 ? data->cbData / 2 - 1 : 0);
        log->barSizes.push_back(data->cbData);
      }
      return TRUE;
    }
    case WM_HOTKEY:
      if (log) log->shellHotKeys.push_back(HIWORD(lp));
      return 0;
    case WM_CLOSE:
      if (log) ++log->barCloses;
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(h, m, wp, lp);
}

inline HWND StandInWindow(const WCHAR* className, const WCHAR* title, RECT r, StandInLog* log) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = StandInProc;
  wc.lpszClassName = className;
  RegisterClassW(&wc);
  return CreateWindowExW(0, className, title, WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, nullptr, nullptr, nullptr, log);
}

inline int StandInLoop() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

// Another program, "Other", whose window takes the front (it does not end),
// installed as \Windows\other.exe. Runs it until the device is idle.
inline void StartProgramInFront(KestrumDeviceFixture& f, RECT r = {0, 26, 240, 294}) {
  f.add_program(u"other", [r](const std::u16string&) {
    SetForegroundWindow(StandInWindow(u"OtherApp", u"Other", r, nullptr));
    return StandInLoop();
  });
  auto started = f.start(u"\\Windows\\other.exe");
  ASSERT_TRUE(started.process) << started.detail;
  f.idle();
}

// A bar: a window titled "Taskrail" along the top of the screen, which takes
// the foreground at its start and then hides until it is needed, as the
// real bar does. Installed as `devicePath` (\<root>\kvo\Taskrail.exe).
inline void AddStandInBar(KestrumDeviceFixture& f, const std::u16string& devicePath, StandInLog& log) {
  f.add_program(u"standinbar", [&log](const std::u16string&) {
    // One bar at a time, as the real bar keeps it.
    HANDLE single = CreateMutexW(nullptr, FALSE, u"Taskrail");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      CloseHandle(single);
      return 0;
    }
    ++log.barStarts;
    HWND bar = StandInWindow(u"StandInBar", u"Taskrail", {0, 0, 240, 26}, &log);
    SetForegroundWindow(bar);
    ShowWindow(bar, SW_HIDE);
    return StandInLoop();
  });
  f.write(devicePath, std::string(kp::kernel::kRomStubMagic) + "standinbar\n");
}

// The standard shell: its task bar across the top, its desktop behind
// everything, and the application keys registered to start its programs.
// It is the device's shell: every boot starts it (a hard reset's too).
inline void BootWithStandInShell(KestrumDeviceFixture& f, StandInLog& log) {
  f.add_program(u"standinshell", [&log](const std::u16string&) {
    StandInWindow(u"DesktopExplorerWindow", u"Desktop", {0, 0, 240, 320}, &log);
    HWND taskBar = StandInWindow(u"HHTaskBar", u"", {0, 0, 240, 26}, &log);
    for (UINT key = 0xC1; key <= 0xCF; ++key) RegisterHotKey(taskBar, static_cast<int>(key), MOD_WIN, key);
    kp::power::announce_shell_ready();
    return StandInLoop();
  });
  f.outside([&f] {
    f.device().power().set_boot_programs({u"\\Windows\\standinshell.exe"});
    // What the ROM brings back after a hard reset.
    f.device().storage().add_reset_hook([&f] {
      f.device().storage().write_file(u"\\Windows\\standinshell.exe",
                                      std::string(kp::kernel::kRomStubMagic) + "standinshell\n");
      f.device().storage().make_directories(u"\\Windows\\StartUp");
      f.device().storage().make_directories(u"\\Windows\\Start Menu\\Programs");
    });
  });
  f.device().boot();
  f.idle();
}

}  // namespace ktest
