// Kestrum.exe on the simulated device, as the administrator meets it: the
// record set up before the shell starts, the launcher in front, its commands
// chosen, and the windows the commands open.
#pragma once

#include <functional>
#include <string>

#include "common/config_record.h"
#include "shell/launcher_fixture.h"

namespace ktest {

class AdminFixture : public LauncherFixture {
 public:
  // The shell's message box (its text read back), or the window that shows a
  // given text.
  using LauncherFixture::message_box;
  using KestrumDeviceFixture::message_box;

  // The record as the administrator left it, for the shell's next start.
  void configure(const std::function<void(ConfigRecord&)>& change) {
    close_shell(start_shell());
    ConfigRecord record = record_on_device();
    change(record);
    put_bytes(recordPath, record.Encode());
  }
  ConfigRecord record_on_device() {
    ConfigRecord::Bytes raw{};
    const std::string bytes = get(recordPath).value_or("");
    EXPECT_EQ(bytes.size(), raw.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
    return ConfigRecord::Decode(raw);
  }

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
  // A menu, toolbar or button command of the launcher.
  void command(unsigned id) { post(launcher(), WM_COMMAND, id); }
  void tap(HWND control) {
    outside([&] { device().user().tap(control); });
    idle();
  }

  int logged(const std::string& text) {
    int n = 0;
    for (const auto& line : log_lines()) n += line.find("\"" + text + "\"") != std::string::npos;
    return n;
  }
  // The command lines the program at `path` was started with, oldest
  // first, running or not.
  std::vector<std::u16string> command_lines(const std::u16string& path) {
    std::vector<std::u16string> lines;
    outside([&] {
      for (const auto& p : kernel().processes())
        if (kp::text::equal_nocase(p->module_path(), path)) lines.push_back(p->command_line());
    });
    return lines;
  }
  std::u16string text_of(HWND w) {
    const auto i = info(w);
    return i ? i->title : std::u16string();
  }
};

}  // namespace ktest
