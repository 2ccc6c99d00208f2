// A simulated device with a registry, on which a test runs a body as a
// device program, the way the shell's own code runs.
#pragma once

#include <functional>
#include <string>

#include "registry/registry_fixture.h"

namespace ktest {

class KestrumDeviceFixture : public RegistryFixture {
 public:
  // Runs body as the main thread of a new device process and waits until
  // every device thread is idle again; fails the test if the process is still
  // running then.
  void run_on_device(const std::function<void()>& body) {
    const std::u16string name = u"probe" + kp::text::from_utf8(std::to_string(++programs_));
    add_program(name, [body](const std::u16string&) {
      body();
      return 0;
    });
    auto started = start(name);
    ASSERT_TRUE(started.process) << started.detail;
    idle();
    ASSERT_TRUE(started.process->ended()) << "the program is still running";
  }

 private:
  int programs_ = 0;
};

}  // namespace ktest
