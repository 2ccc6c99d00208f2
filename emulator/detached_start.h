// `kdevice start --detach`: the device runs in a child process of its own
// session; the caller returns once the child reports that it has booted.
#pragma once

#include "command_table.h"
#include "handler_table.h"
#include "start_options.h"

namespace kp::emulator {

class DetachedStart {
 public:
  // The exit status for the caller: 0 once the device runs.
  static int run(const StartOptions& options, const CommandTable& commands, const HandlerTable& handlers);
};

}  // namespace kp::emulator
