// The shell itself, Kestrum.exe, installed on the simulated device's storage
// card beside a stand-in bar, with a stand-in standard shell running, and the
// outside's view of what it does.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ce/kernel.h"
#include "common/config_record.h"
#include "shell/stand_ins.h"

namespace ktest {

class LauncherFixture : public KestrumDeviceFixture {
 public:
  const std::u16string root = u"\\Storage Card";
  const std::u16string program = root + u"\\kvo\\Kestrum.exe";
  const std::u16string recordPath = root + u"\\kvo\\kestrum.dat";
  const std::u16string blockPath = root + u"\\2577\\AUTORUN.DLL";
  const std::u16string logPath = root + u"\\kvo\\kestrum.log";
  const std::u16string barPath = root + u"\\kvo\\Taskrail.exe";
  StandInLog standIns;

  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    // 15 March 2024, 09:05:07 local time, one hour ahead of UTC.
    kernel().set_utc_offset_minutes(60);
    set_utc({2024, 3, 5, 15, 8, 5, 7, 0});
    outside([&] {
      device().storage().make_directories(u"\\Windows\\StartUp");
      device().storage().make_directories(u"\\Windows\\Start Menu\\Programs");
    });
    // The device's system library, through which the shell takes the
    // hardware keys from the standard shell.
    if (!kernel().find_rom_library(u"coredll.dll"))
      kernel().add_rom_library(u"coredll.dll", {{u"UnregisterFunc1", reinterpret_cast<FARPROC>(&UnregisterFunc1)}});
    install_module("Kestrum.exe", program);
    AddStandInBar(*this, barPath, standIns);
    BootWithStandInShell(*this, standIns);
    // After the first boot, which would start the shell from the list.
    list_for_start_up(program);
    // A device that has been reset a few times since its last hard reset
    // (a count of 1 would make every start of the shell a hard reset's).
    set_boot_count(7);
  }

  void set_utc(const SYSTEMTIME& utc) {
    outside([&] { ASSERT_TRUE(SetSystemTime(&utc)); });
  }
  SYSTEMTIME utc() {
    SYSTEMTIME t{};
    outside([&] { GetSystemTime(&t); });
    return t;
  }

  // Starts a shell and lets the device run for a second, long enough for
  // the bar it starts to settle.
  std::shared_ptr<kp::kernel::Process> start_shell(const std::u16string& path) {
    auto started = start(path);
    EXPECT_TRUE(started.process) << started.detail;
    advance(std::chrono::seconds(1));
    return started.process;
  }
  std::shared_ptr<kp::kernel::Process> start_shell() { return start_shell(program); }

  // The launcher window of a running shell (the message boxes it shows carry
  // the same title but no slot buttons).
  HWND launcher() {
    HWND found = nullptr;
    outside([&] {
      for (const auto& w : device().user().windows())
        if (w.title == u"Kestrum" && device().user().control(w.handle, 1003)) found = w.handle;
    });
    return found;
  }
  HWND window_of_class(const std::u16string& className) {
    HWND w = nullptr;
    outside([&] { w = device().user().find_window(className, u""); });
    return w;
  }
  HWND control(HWND parent, int id) {
    HWND w = nullptr;
    outside([&] { w = device().user().control(parent, id); });
    return w;
  }
  void post(HWND w, UINT message, WPARAM wp = 0, LPARAM lp = 0) {
    outside([&] { device().user().post(w, message, wp, lp); });
    idle();
  }
  void press(UINT vk) {
    outside([&] { device().user().press_key(vk); });
    idle();
  }
  // Ends the shell the way the bar does before it swaps the program.
  void close_shell(const std::shared_ptr<kp::kernel::Process>& shell) {
    post(launcher(), WM_CLOSE);
    idle();
    ASSERT_TRUE(shell->ended());
  }

  std::vector<std::string> log_lines() {
    std::vector<std::string> lines;
    const std::string text = get(logPath).value_or("");
    std::size_t from = 0;
    while (from < text.size()) {
      const auto end = text.find("\r\n", from);
      if (end == std::string::npos) {
        lines.push_back(text.substr(from));
        break;
      }
      lines.push_back(text.substr(from, end - from));
      from = end + 2;
    }
    return lines;
  }
  std::string device_id() { return kp::text::to_utf8(device().device_id()); }

  void set_boot_count(DWORD count) {
    ASSERT_EQ(with([&] { return reg().set_dword(u"HKLM\\Comm", u"BootCount", count); }), ERROR_SUCCESS);
  }
  std::optional<DWORD> registry_dword(const std::u16string& key, const std::u16string& name) {
    return with([&] { return reg().dword(key, name); });
  }

  // The record as the administrator left it for the shell's next start: the
  // record a first start writes, changed.
  void configure(const std::function<void(ConfigRecord&)>& change) {
    close_shell(start_shell());
    const std::string bytes = get(recordPath).value_or("");
    ConfigRecord::Bytes raw{};
    ASSERT_EQ(bytes.size(), raw.size());
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    ConfigRecord record = ConfigRecord::Decode(raw);
    change(record);
    put_bytes(recordPath, record.Encode());
  }
  // With the given slot paths (slot number, path).
  void configure_slots(const std::vector<std::pair<int, std::u16string>>& slots) {
    configure([&](ConfigRecord& record) {
      for (const auto& [k, path] : slots) SetText(record.slots[static_cast<std::size_t>(k - 1)].path, path);
    });
  }

  // The message box the shell shows, with its text; null when none shows.
  HWND message_box(std::u16string& text) {
    HWND box = nullptr;
    outside([&] {
      for (const auto& w : device().user().windows())
        if (w.title == u"Kestrum" && !device().user().control(w.handle, 1003)) box = w.handle;
      if (!box) return;
      for (const auto& c : device().user().children(box))
        if (c.class_name == u"STATIC" && !c.title.empty()) text = c.title;
    });
    return box;
  }

  static DWORD dword_at(const std::string& bytes, std::size_t offset) {
    DWORD v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(i)));
    return v;
  }
  // The UTF-16LE text at `offset`, up to its terminator.
  static std::u16string text_at(const std::string& bytes, std::size_t offset, std::size_t chars) {
    std::u16string s;
    for (std::size_t i = 0; i < chars; ++i) {
      const auto c = static_cast<char16_t>(static_cast<unsigned char>(bytes.at(offset + 2 * i)) |
                                           static_cast<unsigned char>(bytes.at(offset + 2 * i + 1)) << 8);
      if (c == 0) break;
      s += c;
    }
    return s;
  }
};

}  // namespace ktest
