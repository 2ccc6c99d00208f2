// The bar itself, Taskrail.exe, installed on the simulated device's storage
// card beside a stand-in main program (a window titled "Kestrum"), on a
// device booted with its own standard shell (the task bar "HHTaskBar", the
// input-panel button). The test plays the main program's part by sending the
// bar its state messages and starting programs itself.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/config_record.h"
#include "common/device_fixture.h"
#include "common/icon_on_screen.h"
#include "controls/controls_room.h"
#include "resources/painted_artwork.h"
#include "shell/stand_ins.h"

namespace ktest {

// What reaches the stand-in main programs.
struct StandInShellLog {
  int starts = 0;
  int closes = 0;  // WM_CLOSE received
  std::vector<std::u16string> started;  // the program each start ran as
  // How long a stand-in keeps its program file busy after WM_CLOSE.
  DWORD lingerMs = 0;
};

inline LRESULT StandInShellProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto* log = reinterpret_cast<StandInShellLog*>(GetWindowLongW(h, GWL_USERDATA));
  switch (m) {
    case WM_CREATE:
      SetWindowLongW(h, GWL_USERDATA,
                     reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
      return 0;
    case WM_CLOSE:
      if (log) {
        ++log->closes;
        if (log->lingerMs) Sleep(log->lingerMs);
      }
      DestroyWindow(h);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(h, m, wp, lp);
}

class BarFixture : public KestrumDeviceFixture {
 public:
  const std::u16string root = u"\\Storage Card";
  const std::u16string barPath = root + u"\\kvo\\Taskrail.exe";
  const std::u16string recordPath = root + u"\\kvo\\kestrum.dat";
  const std::u16string shellPath = root + u"\\kvo\\Kestrum.exe";
  const std::u16string updatePath = root + u"\\kvo\\update\\Kestrum.exe";
  const std::u16string updateListPath = root + u"\\kvo\\update\\update.ini";
  const std::u16string autorunPath = root + u"\\2577\\autorun.exe";
  // The two builds of the main program a test can tell apart.
  const std::string oldShell = std::string(kp::kernel::kRomStubMagic) + "oldkestrum\n";
  const std::string newShell = std::string(kp::kernel::kRomStubMagic) + "newkestrum\n";
  StandInShellLog shells;
  ConfigRecord record;

  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    for (const char* name : {"oldkestrum", "newkestrum"}) add_stand_in_shell(kp::text::from_utf8(name));
    install_module("Taskrail.exe", barPath);
    put(shellPath, oldShell);
    // A card that has its autorun copy already, so the bar leaves it be.
    put(autorunPath, oldShell);
    device().boot();
    idle();
  }

  void save_record() { put_bytes(recordPath, record.Encode()); }

  // --- Programs ---
  std::shared_ptr<kp::kernel::Process> start_program(const std::u16string& path) {
    auto started = start(path);
    EXPECT_TRUE(started.process) << started.detail;
    idle();
    return started.process;
  }
  // The stand-in main program, in front.
  std::shared_ptr<kp::kernel::Process> start_shell() { return start_program(shellPath); }
  // A bar that runs without its shell starts the shell again; with no shell
  // on the card there is nothing it can start.
  void without_shell_program() { remove(shellPath); }
  // The bar, after the main program: it settles hidden while the shell is in
  // front.
  std::shared_ptr<kp::kernel::Process> start_bar() {
    auto bar = start_program(barPath);
    advance(std::chrono::milliseconds(600));
    return bar;
  }
  // A program of the device's generic kind, with its window titled `title`;
  // it comes to the front.
  std::shared_ptr<kp::kernel::Process> start_app(const std::u16string& title) {
    const std::u16string path = u"\\Windows\\" + title + u".exe";
    write(path, std::string(kp::kernel::kRomStubMagic) + "app\ntitle=" + kp::text::to_utf8(title) + "\n");
    return start_program(path);
  }

  // --- The main program's part ---
  // The state message the shell sends: "10" another program in front, ...
  void tell_bar(const std::u16string& text) {
    const HWND to = bar();
    ASSERT_NE(to, nullptr);
    run_on_device([&] {
      std::u16string message = text;
      COPYDATASTRUCT data{};
      data.cbData = static_cast<DWORD>((message.size() + 1) * sizeof(WCHAR));
      data.lpData = message.data();
      SendMessageW(to, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    });
  }
  // Another program comes to the front and the shell says so.
  void app_in_front(const std::u16string& title, const std::u16string& state = u"10") {
    start_app(title);
    tell_bar(state);
    advance(std::chrono::milliseconds(500));
  }

  // --- The outside's view ---
  HWND bar() { return find(u"", u"Taskrail"); }
  HWND shell_window() { return find(u"", u"Kestrum"); }
  bool bar_visible() {
    const auto i = info(bar());
    return i && i->visible;
  }
  HWND control(int id) {
    const HWND parent = bar();
    HWND w = nullptr;
    outside([&] { w = device().user().control(parent, id); });
    return w;
  }
  std::u16string control_text(int id) {
    const auto i = info(control(id));
    return i ? i->title : u"<none>";
  }
  bool control_enabled(int id) {
    const auto i = info(control(id));
    return i && i->enabled;
  }
  RECT task_bar_rect() {
    const auto i = info(find(u"HHTaskBar", u""));
    return i ? i->rect : RECT{};
  }
  // Taps a control of the bar where it shows.
  void tap(int id) {
    const HWND button = control(id);
    outside([&] { device().user().tap(button); });
    idle();
  }
  bool keyboard_up() {
    bool up = false;
    outside([&] { up = device().shell().input_panel().shown(); });
    return up;
  }
  bool running(const std::shared_ptr<kp::kernel::Process>& p) { return p && !p->ended(); }
  void cancel_menu() {
    outside([&] { device().basic_controls().tracker().cancel(); });
    idle();
  }
  // The stylus at a point of the screen, down and up.
  void tap_at(POINT p) {
    outside([&] {
      device().user().tap_down(p.x, p.y);
      device().user().tap_up(p.x, p.y);
    });
    idle();
  }
  POINT cursor() {
    POINT p{};
    outside([&] { p = device().user().input().cursor(); });
    return p;
  }

  // Which of `candidates` (icon numbers of the bar) the screen shows inside
  // the control: the one whose 16-pixel picture's opaque pixels are all
  // there at some place; 0 for none.
  int shown_icon(int id, std::initializer_list<int> candidates) {
    const auto where = info(control(id));
    if (!where) return 0;
    return with([&] { return IconShownIn(device().user(), where->rect, PaintedBarIcons(), candidates, 16); });
  }

 private:
  // A main program whose window is titled "Kestrum", full screen; it ends on
  // WM_CLOSE, keeping its file busy for `shells.lingerMs` first.
  void add_stand_in_shell(const std::u16string& name) {
    add_program(name, [this, name](const std::u16string&) {
      ++shells.starts;
      shells.started.push_back(name);
      WNDCLASSW wc{};
      wc.lpfnWndProc = StandInShellProc;
      wc.lpszClassName = u"StandInKestrum";
      RegisterClassW(&wc);
      HWND w = CreateWindowExW(0, u"StandInKestrum", u"Kestrum", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                               nullptr, nullptr, &shells);
      SetForegroundWindow(w);
      return StandInLoop();
    });
  }
};

}  // namespace ktest
