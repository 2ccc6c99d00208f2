// A simulated kernel with the device's storage over a temporary image, a
// recording message poster for file-change notifications, and programs
// installed into the image's \Windows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ce/storage.h"
#include "storage/storage.h"
#include "support/kernel_fixture.h"

namespace ktest {

// One WM_FILECHANGEINFO as the recording poster saw it.
struct PostedChange {
  HWND hwnd = nullptr;
  UINT message = 0;
  LONG event = 0;
  std::u16string path;
  std::u16string new_path;
  DWORD attributes = 0;
  ULONG size = 0;
  FILECHANGENOTIFY* notification = nullptr;
};

class StorageFixture : public KernelFixture {
 public:
  void SetUp() override {
    KernelFixture::SetUp();
    make_storage();
  }
  void TearDown() override {
    drop_storage();
    KernelFixture::TearDown();
  }

  std::filesystem::path image() const { return dir_.path() / "image"; }
  std::filesystem::path ram() const { return image() / "ram"; }
  std::filesystem::path card() const { return image() / "card"; }
  kp::storage::Storage& storage() { return *storage_; }

  void make_storage() {
    storage_ = std::make_unique<kp::storage::Storage>(kernel(), image());
    storage_->set_message_poster([this](HWND hwnd, UINT message, WPARAM, LPARAM lparam) {
      auto* n = reinterpret_cast<FILECHANGENOTIFY*>(lparam);
      PostedChange c;
      c.hwnd = hwnd;
      c.message = message;
      c.event = n->fci.wEventId;
      c.path = kp::text::view(reinterpret_cast<const WCHAR*>(n->fci.dwItem1));
      if (n->fci.dwItem2) c.new_path = kp::text::view(reinterpret_cast<const WCHAR*>(n->fci.dwItem2));
      c.attributes = n->fci.dwAttributes;
      c.size = n->fci.nFileSize;
      c.notification = n;
      posted.push_back(c);
      return window_alive;
    });
  }
  // Ends the device's processes (closing their streams), then the room.
  void drop_storage() {
    if (!storage_) return;
    kernel().terminate_all();
    storage_.reset();
  }
  void reopen_storage() {
    drop_storage();
    make_storage();
  }
  // A live device: host time and the watcher of the image's folders.
  void make_live() {
    drop_storage();
    make_kernel(0, kp::kernel::TimeMode::Live);
    make_storage();
  }

  // Installs a built-in program as \Windows\<name>.exe of the image.
  void add_program(const std::u16string& name, std::function<int(const std::u16string&)> body) {
    kernel().add_rom_program(name, [body](HINSTANCE, const std::u16string& cmd) { return body(cmd); });
    outside([&] {
      ASSERT_EQ(storage().write_file(u"\\Windows\\" + name + u".exe", "KPROM " + kp::text::to_utf8(name) + "\n"), 0u);
    });
  }

  // Runs `fn` as the body of a device process and waits until it is done.
  void on_device(std::function<void()> fn) {
    device_body_ = std::move(fn);
    kernel().add_rom_program(u"tester", [this](HINSTANCE, const std::u16string&) {
      device_body_();
      return 0;
    });
    // Only when missing: writing the stub raises notifications of its own.
    bool installed = false;
    outside([&] { installed = storage().host_path(u"\\Windows\\tester.exe").has_value(); });
    if (!installed) outside([&] { ASSERT_EQ(storage().write_file(u"\\Windows\\tester.exe", "KPROM tester\n"), 0u); });
    auto r = start(u"tester");
    ASSERT_TRUE(r.process) << r.detail;
    idle();
  }

  static std::string host_read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void host_write(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  std::vector<PostedChange> posted;
  // What the recording poster answers: false = the window is gone.
  bool window_alive = true;

 private:
  std::function<void()> device_body_;
  std::unique_ptr<kp::storage::Storage> storage_;
};

}  // namespace ktest
