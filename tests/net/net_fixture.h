// A simulated kernel with the device's network.
#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "net/network.h"
#include "support/kernel_fixture.h"

namespace ktest {

class NetFixture : public KernelFixture {
 public:
  void SetUp() override {
    KernelFixture::SetUp();
    net_ = std::make_unique<kp::net::Network>(kernel());
  }
  void TearDown() override {
    net_.reset();
    KernelFixture::TearDown();
  }

  kp::net::Network& net() { return *net_; }

  // Lets the device and the host I/O run until the process has ended; false
  // when that takes longer than `limit` of host time.
  bool wait_for_exit(const std::shared_ptr<kp::kernel::Process>& p,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      net().settle(limit);
      bool ended = false;
      outside([&] { ended = p->ended(); });
      if (ended) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Runs a device program to its end; its exit code, or -1 when it did not end.
  int run(const std::u16string& name, std::function<int()> body) {
    add_program(name, [body](const std::u16string&) { return body(); });
    auto r = start(name);
    if (!r.process || !wait_for_exit(r.process)) return -1;
    return static_cast<int>(r.process->exit_code());
  }

  std::unique_ptr<kp::net::Network> net_;
};

}  // namespace ktest
