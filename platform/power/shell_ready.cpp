/*
 * Lets the boot block until the shell signals, and delivers that signal through the kernel's
 * registered PowerManager.
 */
#include "power/shell_ready.h"

#include "kernel/kernel.h"
#include "power/power_manager.h"

namespace kp::power {

void ShellReady::wait_for(kernel::Kernel& kernel, kernel::Process& shell) {
  kernel::Thread* self = kernel::current_thread();
  if (!self) return;
  const std::int64_t deadline = kernel.now_ns() + kPatienceNs;
  // Testing ready_ before blocking catches a signal sent before the wait began. The deadline is
  // absolute, so repeated wake-ups do not lengthen the wait.
  while (!ready_ && !shell.ended() && kernel.now_ns() < deadline) {
    kernel::Waitable* on[] = {this, &shell};
    const kernel::WaitResult r = kernel.scheduler().block(*self, on, deadline);
    kernel.unwind_if_terminated(r);
    if (r == kernel::WaitResult::Timeout) return;
  }
}

void announce_shell_ready() {
  kernel::Kernel* k = kernel::current_kernel_or_null();
  if (!k) return;
  if (auto* power = k->find_service<PowerManager>()) power->shell_ready().signal();
}

}  // namespace kp::power
