// A simulated kernel over a temporary folder of programs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kernel/kernel.h"
#include "support/folder_store.h"

namespace ktest {

// Each test starts with simulated time and seed 0. A test that needs other settings calls
// make_kernel again; programs must then be added anew, though their stubs remain in store_.
class KernelFixture : public ::testing::Test {
 public:
  void SetUp() override { make_kernel(0, kp::kernel::TimeMode::Simulated); }
  void TearDown() override { kernel_.reset(); }

  void make_kernel(std::uint64_t seed, kp::kernel::TimeMode mode, bool one_host_cpu = false) {
    // The old kernel goes first, so two never share the module cache and the store.
    kernel_.reset();
    kp::kernel::KernelSettings s;
    s.mode = mode;
    s.seed = seed;
    s.one_host_cpu = one_host_cpu;
    s.module_cache = dir_.path() / "modules";
    kernel_ = std::make_unique<kp::kernel::Kernel>(s);
    kernel_->set_store(&store_);
  }

  kp::kernel::Kernel& kernel() { return *kernel_; }

  // Installs a built-in program under \Windows\<name>.exe.
  void add_program(const std::u16string& name, std::function<int(const std::u16string&)> body) {
    kernel_->add_rom_program(name, [body](HINSTANCE, const std::u16string& cmd) { return body(cmd); });
    store_.put_rom_stub(u"\\Windows\\" + name + u".exe", kp::text::to_utf8(name));
  }

  kp::kernel::Kernel::StartResult start(std::u16string_view program, std::u16string_view args = {}) {
    kp::kernel::Kernel::StartResult r;
    // r is filled by reference, so this relies on the call having run when with_baton returns.
    kernel_->with_baton([&] { r = kernel_->start_process(program, args); });
    return r;
  }

  void outside(const std::function<void()>& fn) { kernel_->with_baton(fn); }
  void idle() { kernel_->scheduler().run_until_idle(); }

  // Order matters: store_ is built inside dir_, and kernel_, declared last, is destroyed before
  // the store it points to.
  TempDir dir_;
  FolderStore store_{dir_.path() / "store"};
  std::unique_ptr<kp::kernel::Kernel> kernel_;
};

}  // namespace ktest
