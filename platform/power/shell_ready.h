// The standard shell's word that its windows exist. The boot starts the
// programs of \Windows\StartUp only after it, as the Pocket PC shell does,
// so that a program started there and the shell never race for the front.
//
// Baton holder only.
#pragma once

#include <cstdint>

#include "kernel/waitable.h"

namespace kp::kernel {
class Kernel;
class Process;
}  // namespace kp::kernel

namespace kp::power {

class ShellReady : public kernel::Waitable {
 public:
  // How long a boot waits for a shell that neither says it is ready nor ends.
  static constexpr std::int64_t kPatienceNs = 30'000'000'000;

  void signal() {
    ready_ = true;
    wake_waiters();
  }
  void clear() { ready_ = false; }
  bool ready() const { return ready_; }

  // Called on the system process's thread: returns once the shell is ready,
  // has ended, or the patience is spent.
  void wait_for(kernel::Kernel& kernel, kernel::Process& shell);

 private:
  bool ready_ = false;
};

// Called by the standard shell once its windows are made and shown.
void announce_shell_ready();

}  // namespace kp::power
