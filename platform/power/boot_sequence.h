// One boot of the device: BootCount goes up by one in HKLM\Comm, the
// standard shell starts and, once it says its windows exist (or it ends),
// each file of \Windows\StartUp (a shortcut's
// target, or the file itself) in name order; when the registry was fresh
// from the ROM (a hard reset or a new image: BootCount read 0) the lines of
// the storage card's start-up list follow, in order. Programs are started
// one after the other without waiting for any of them.
//
// Runs on the system process's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ce/types.h"
#include "kernel/process.h"
#include "power/boot_programs.h"
#include "power/shell_ready.h"

namespace kp::registry {
class Registry;
}
namespace kp::storage {
class Storage;
}
namespace kp::pocketpc {
class ShellExecutor;
}

namespace kp::power {

struct BootReport {
  struct Started {
    std::u16string from;  // "shell", the StartUp file, or the start-up list
    std::u16string target;
    std::u16string arguments;
    std::uint32_t pid = 0;  // 0: it did not start
    DWORD error = 0;
  };
  std::uint32_t boot_count = 0;
  bool from_rom = false;  // the card's start-up list was worked through
  std::vector<Started> started;
};

class BootSequence {
 public:
  static constexpr std::u16string_view kStartUpFolder = u"\\Windows\\StartUp";

  // Without `shell_ready` nothing waits for the shell.
  BootSequence(pocketpc::ShellExecutor& launcher, storage::Storage* storage, registry::Registry* registry,
               ShellReady* shell_ready = nullptr)
      : launcher_(launcher), storage_(storage), registry_(registry), shell_ready_(shell_ready) {}

  BootReport run(const BootPrograms& programs);

 private:
  std::shared_ptr<kernel::Process> launch(BootReport& report, std::u16string from, std::u16string target,
                                          std::u16string arguments);
  void run_startup_folder(BootReport& report);
  void run_startup_list(BootReport& report);

  pocketpc::ShellExecutor& launcher_;
  storage::Storage* storage_;
  registry::Registry* registry_;
  ShellReady* shell_ready_;
};

}  // namespace kp::power
