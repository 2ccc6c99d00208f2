// The device's power states: running, suspended, and the soft and hard
// resets with the boot that follows them.
//
// Suspend (PowerOffSystem, the power key, the emulator's power button):
// the scheduler runs no device thread until the resume, while the clock goes
// on; the screen is dark. A program that suspends keeps the baton until it
// next blocks, so keybd_event(VK_OFF) followed by PowerOffSystem suspends
// once, and PowerOffSystem returns after the resume. The resume (the power
// button or the emulator) tells the battery, whose next reading in every
// program is unknown.
//
// Resets run on the system process's thread: it ends every other process
// without a message (their windows, handles and streams are released as
// they end), restores the ROM's object store, registry and clock for a hard
// reset, and boots. The program that asked goes on until it next blocks and
// then ends with everything else. The clean-reboot flag makes the next reset
// a hard one.
//
// Baton holder only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kernel/kernel.h"
#include "power/boot_programs.h"
#include "power/boot_sequence.h"
#include "power/shell_ready.h"

namespace kp::registry {
class Registry;
}
namespace kp::storage {
class Storage;
}
namespace kp::pocketpc {
class ShellExecutor;
class SystemProcess;
}  // namespace kp::pocketpc

namespace kp::power {

class Battery;

enum class ResetKind { Soft, Hard };

// The system calls through which a program restarts the device; which one a
// program uses depends on the system version it finds.
enum class ResetPath { ExitWindowsEx, SetSystemPowerState, KernelIoControl };

// One restart a program asked for, as the device keeps it.
struct ResetRequest {
  ResetPath path = ResetPath::KernelIoControl;
  bool clean = false;     // the clean-reboot flag was set: a hard reset
  bool accepted = false;  // false: refused, the program was told so
};

struct PowerSettings {
  // Where a hard reset puts the clock: the ROM's build date, 2008-06-01
  // 00:00 UTC, in FILETIME ticks.
  std::uint64_t rom_date_ticks = 128'567'520'000'000'000ull;
};

class PowerManager {
 public:
  // Registers itself with the kernel. Any room but the kernel and the
  // system process may be missing; what it would do is then skipped.
  PowerManager(kernel::Kernel& kernel, pocketpc::SystemProcess& system, pocketpc::ShellExecutor& launcher,
               Battery* battery, storage::Storage* storage, registry::Registry* registry, PowerSettings settings = {});
  ~PowerManager();
  PowerManager(const PowerManager&) = delete;
  PowerManager& operator=(const PowerManager&) = delete;

  void set_boot_programs(BootPrograms programs) { programs_ = std::move(programs); }
  const BootPrograms& boot_programs() const { return programs_; }

  // --- Boot and resets ---
  // Boots the device (its first start); runs on the system process.
  void boot();
  // False when a reset is already on its way.
  bool request_reset(ResetKind kind);
  // A program's request through `path`: noted, and refused (false) when the
  // device was told to refuse the next one; the clean-reboot flag stays as
  // it is then, so the next restart of any kind is a hard one.
  bool request_reset_by(ResetPath path);
  void refuse_next_reset(bool refuse = true) { refuse_next_reset_ = refuse; }
  bool next_reset_refused() const { return refuse_next_reset_; }
  const std::vector<ResetRequest>& reset_requests() const { return reset_requests_; }
  void set_clean_reboot() { clean_reboot_ = true; }
  bool clean_reboot_pending() const { return clean_reboot_; }
  bool reset_pending() const { return reset_pending_; }
  // Runs on the system process after every other process has ended, before
  // a reset's ROM restore and boot; true for a hard reset.
  void add_reset_hook(std::function<void(bool hard)> hook) { reset_hooks_.push_back(std::move(hook)); }
  const BootReport& last_boot() const { return last_boot_; }
  // What the standard shell signals once its windows exist.
  ShellReady& shell_ready() { return shell_ready_; }
  std::uint32_t boots() const { return boots_; }

  // --- Suspend and resume ---
  void suspend();
  // PowerOffSystem: on a device thread it returns once the device resumes.
  void power_off();
  // From outside only; false when the device was not suspended.
  bool resume();
  // The power button: from outside it switches the device off or on; from
  // a program (keybd_event) it can only switch it off.
  void power_button();
  bool suspended() const;
  void add_suspend_hook(std::function<void(bool suspended)> hook) { suspend_hooks_.push_back(std::move(hook)); }

  const PowerSettings& settings() const { return settings_; }

 private:
  void run_reset(ResetKind kind);
  void run_boot();
  void end_other_processes();

  kernel::Kernel& kernel_;
  pocketpc::SystemProcess& system_;
  pocketpc::ShellExecutor& launcher_;
  Battery* battery_;
  storage::Storage* storage_;
  registry::Registry* registry_;
  PowerSettings settings_;
  BootPrograms programs_;
  bool clean_reboot_ = false;
  bool reset_pending_ = false;
  bool refuse_next_reset_ = false;
  std::vector<ResetRequest> reset_requests_;
  BootReport last_boot_;
  ShellReady shell_ready_;
  std::uint32_t boots_ = 0;
  std::vector<std::function<void(bool)>> reset_hooks_;
  std::vector<std::function<void(bool)>> suspend_hooks_;
};

}  // namespace kp::power
