// A whole simulated device on which a test runs the system's code as the body
// of a device program, and places, reads and damages its files and registry
// values from outside.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ce/registry.h"
#include "ce/storage.h"
#include "controls/controls_room.h"
#include "support/device_fixture.h"

namespace ktest {

class KestrumDeviceFixture : public DeviceFixture {
 public:
  // Runs body as the main thread of a new device process and waits until the
  // device is idle again; fails the test if the process has not ended then.
  // One probe program serves every body; its file is written only when the
  // image lacks it, so that a probe costs the device no write of its own
  // (a power cut then counts only what the device itself writes).
  void run_on_device(const std::function<void()>& body) {
    kernel().add_rom_program(kProbeName, [body](HINSTANCE, const std::u16string&) {
      body();
      return 0;
    });
    place_probe();
    auto started = start(kProbePath);
    ASSERT_TRUE(started.process) << started.detail;
    idle();
    ASSERT_TRUE(started.process->ended()) << "the program is still running";
  }
  // The probe's file, ahead of a run whose writes are counted.
  void place_probe() {
    if (!get(kProbePath)) write(kProbePath, std::string(kp::kernel::kRomStubMagic) + kp::text::to_utf8(kProbeName) + "\n");
  }

  // --- Files ---
  void put(const std::u16string& path, const std::string& bytes) {
    outside([&] { ASSERT_EQ(device().storage().write_file(path, bytes), 0u) << kp::text::to_utf8(path); });
  }
  template <class Bytes>
  void put_bytes(const std::u16string& path, const Bytes& bytes) {
    put(path, std::string(bytes.begin(), bytes.end()));
  }
  std::optional<std::string> get(const std::u16string& path) {
    std::optional<std::string> r;
    outside([&] { r = device().storage().read_file(path); });
    return r;
  }
  void remove(const std::u16string& path) {
    outside([&] { device().storage().remove(path); });
  }
  DWORD attributes(const std::u16string& path) {
    DWORD a = 0;
    outside([&] { a = GetFileAttributesW(path.c_str()); });
    return a;
  }
  void set_attributes(const std::u16string& path, DWORD a) {
    outside([&] { ASSERT_TRUE(SetFileAttributesW(path.c_str(), a)); });
  }
  void eject() {
    outside([&] { device().storage().eject_card(); });
  }
  void insert() {
    outside([&] { device().storage().insert_card(); });
  }

  // The storage card's start-up list as an installed shell leaves it: it
  // names the shell at `program`, so its start asks nothing.
  void list_for_start_up(const std::u16string& program) {
    const auto rootEnd = program.find(u'\\', 2);
    const std::u16string root = rootEnd == std::u16string::npos ? u"" : program.substr(0, rootEnd);
    put(root + u"\\2577\\AUTOUSER.DAT", "RUN \"" + kp::text::to_utf8(program) + "\"\r\n");
  }

  // --- Registry ---
  kp::registry::Registry& reg() { return device().registry(); }
  template <class Fn>
  auto with(Fn fn) {
    decltype(fn()) r{};
    outside([&] { r = fn(); });
    return r;
  }
  static std::vector<BYTE> sz(std::u16string_view s) {
    std::vector<BYTE> out;
    for (char16_t c : s) {
      out.push_back(static_cast<BYTE>(c & 0xFF));
      out.push_back(static_cast<BYTE>(c >> 8));
    }
    out.insert(out.end(), {0, 0});
    return out;
  }
  static std::vector<BYTE> dword(DWORD d) {
    return {static_cast<BYTE>(d), static_cast<BYTE>(d >> 8), static_cast<BYTE>(d >> 16), static_cast<BYTE>(d >> 24)};
  }

  // --- Windows ---
  HWND find(const std::u16string& className, const std::u16string& title) {
    HWND w = nullptr;
    outside([&] { w = device().user().find_window(className, title); });
    return w;
  }
  std::optional<kp::user::WindowInfo> info(HWND w) {
    std::optional<kp::user::WindowInfo> r;
    outside([&] { r = device().user().info(w); });
    return r;
  }
  HWND foreground() {
    HWND h = nullptr;
    outside([&] { h = device().user().focus().foreground(); });
    return h;
  }

  // The top-level window that shows `text` in one of its controls (a
  // message box); none when no window does.
  HWND message_box(const std::u16string& text) {
    HWND box = nullptr;
    outside([&] {
      auto& wm = device().user();
      for (const auto& w : wm.windows())
        for (const auto& c : wm.children(w.handle))
          if (c.title == text && !box) box = w.handle;
    });
    return box;
  }

  // --- Programs and menus ---
  // How many running processes execute the program at `path`.
  int instances(const std::u16string& path) {
    int n = 0;
    outside([&] {
      for (const auto& p : kernel().processes())
        if (!p->ended() && kp::text::equal_nocase(p->module_path(), path)) ++n;
    });
    return n;
  }
  // The texts of the pop-up menu open on the screen; empty when none is.
  std::vector<std::u16string> open_menu() {
    std::vector<std::u16string> texts;
    outside([&] {
      const auto shown = device().basic_controls().tracker().shown();
      if (!shown.empty())
        for (const auto& item : shown.back().items) texts.push_back(item.text);
    });
    return texts;
  }
  void choose(std::size_t index) {
    outside([&] { device().basic_controls().tracker().choose(index); });
    idle();
  }

 private:
  static constexpr const char16_t* kProbeName = u"testprobe";
  static constexpr const char16_t* kProbePath = u"\\Windows\\testprobe.exe";
};

// While it lives, no host file of this process grows past `bytes`: a write
// that would is cut there and then fails, as on a full storage card.
class HostFileSizeLimit {
 public:
  explicit HostFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~HostFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  HostFileSizeLimit(const HostFileSizeLimit&) = delete;
  HostFileSizeLimit& operator=(const HostFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace ktest
