// Kestrum.exe on the simulated device, as the administrator meets its
// settings: the launcher in front, its windows read back, the programs it
// starts with their command lines, and the settings list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admin/gate_fixture.h"
#include "ce/commctrl.h"
#include "power/battery.h"

namespace ktest {

class AdminFixture : public GateFixture {
 public:
  // The shell's message box (its text read back), or the window that shows a
  // given text.
  using LauncherFixture::message_box;
  using KestrumDeviceFixture::message_box;
  using GateFixture::text_of;

  ConfigRecord record_on_device() { return stored_record(); }

  // The heartbeat's monitor and the launcher's commands act while the
  // launcher itself is in front.
  void start_in_front() {
    start_shell();
    bring_launcher_forward();
  }
  void bring_launcher_forward() {
    const HWND w = launcher();
    outside([&] { device().user().focus().set_foreground(w); });
    idle();
  }
  std::u16string text_of(HWND w) {
    const auto i = info(w);
    return i ? i->title : std::u16string();
  }
  // The power supply as `kdevice ac` and `kdevice battery` set it.
  void set_power(BYTE ac, std::optional<int> percent) {
    outside([&] {
      ASSERT_TRUE(device().battery().set_ac(ac));
      ASSERT_TRUE(device().battery().set_percent(percent));
    });
  }
  std::u16string last_bar_text() { return standIns.barTexts.empty() ? u"" : standIns.barTexts.back(); }

  int logged(const std::string& text) {
    int n = 0;
    for (const auto& line : log_lines()) n += line.find("\"" + text + "\"") != std::string::npos;
    return n;
  }
  // The command lines the program at `path` was started with, oldest
  // first, while it runs.
  std::vector<std::u16string> command_lines(const std::u16string& path) {
    std::vector<std::u16string> lines;
    outside([&] {
      for (const auto& p : kernel().processes())
        if (kp::text::equal_nocase(p->module_path(), path)) lines.push_back(p->command_line());
    });
    return lines;
  }

  // The settings list: the list control of the window titled "Settings".
  HWND settings_list() {
    HWND list = nullptr;
    outside([&] {
      for (const auto& w : device().user().windows())
        if (w.title == u"Settings")
          if (HWND l = device().user().control(w.handle, IDC_APPLET_LIST)) list = l;
    });
    return list;
  }
  std::vector<std::u16string> list_items(HWND list) {
    std::vector<std::u16string> items;
    run_on_device([&] {
      const int n = ListView_GetItemCount(list);
      for (int i = 0; i < n; ++i) {
        WCHAR text[64] = {};
        ListView_GetItemText(list, i, 0, text, 64);
        items.emplace_back(text);
      }
    });
    return items;
  }
  // Taps the list's item `index` where it shows.
  void tap_item(HWND list, int index) {
    RECT r{};
    run_on_device([&] { ListView_GetItemRect(list, index, &r, LVIR_BOUNDS); });
    const RECT at = info(list)->rect;
    const int x = at.left + (r.left + r.right) / 2, y = at.top + (r.top + r.bottom) / 2;
    outside([&] {
      device().user().tap_down(x, y);
      device().user().tap_up(x, y);
    });
    idle();
  }
};

}  // namespace ktest
