// A whole simulated device over a temporary image: every room the device has,
// programs installed into \Windows, and the outside's view of it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "base/text.h"
#include "device/device.h"
#include "support/folder_store.h"

namespace ktest {

class DeviceFixture : public ::testing::Test {
 public:
  void SetUp() override { make_device(); }
  void TearDown() override { device_.reset(); }

  // Options may be adjusted before make_device() recreates the device.
  kp::DeviceOptions options() {
    kp::DeviceOptions o;
    o.image = dir_.path() / "image";
    o.mode = kp::kernel::TimeMode::Simulated;
    o.seed = seed;
    return o;
  }
  void make_device() { make_device(options()); }
  void make_device(kp::DeviceOptions o) {
    device_.reset();
    device_ = std::make_unique<kp::Device>(std::move(o));
  }

  kp::Device& device() { return *device_; }
  kp::kernel::Kernel& kernel() { return device_->kernel(); }

  // Installs a built-in program as \Windows\<name>.exe; its body runs as a
  // real device process.
  void add_program(const std::u16string& name, std::function<int(const std::u16string&)> body) {
    kernel().add_rom_program(name, [body](HINSTANCE, const std::u16string& cmd) { return body(cmd); });
    write(u"\\Windows\\" + name + u".exe", std::string(kp::kernel::kRomStubMagic) + kp::text::to_utf8(name) + "\n");
  }
  // Places bytes at a device path, creating folders as needed.
  void write(const std::u16string& device_path, const std::string& bytes) {
    outside([&] { device_->storage().write_file(device_path, bytes); });
  }
  // Copies a built module (build/default/bin) onto the device.
  void install_module(const std::string& built_name, const std::u16string& device_path) {
    std::ifstream in(built_module(built_name), std::ios::binary);
    write(device_path, std::string(std::istreambuf_iterator<char>(in), {}));
  }

  kp::kernel::Kernel::StartResult start(std::u16string_view program, std::u16string_view args = {}) {
    kp::kernel::Kernel::StartResult r;
    outside([&] { r = kernel().start_process(program, args); });
    return r;
  }
  void outside(const std::function<void()>& fn) { device_->with_baton(fn); }
  void idle() { device_->run_until_idle(); }
  void advance(std::chrono::nanoseconds d) { device_->advance(d); }

  std::uint64_t seed = 0;
  TempDir dir_;
  std::unique_ptr<kp::Device> device_;
};

}  // namespace ktest
