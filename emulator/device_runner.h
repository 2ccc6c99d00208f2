// Runs the device of `kdevice start` in this process: the image's lock, the
// control socket, the device, the viewer or none, and the orderly stop.
#pragma once

#include <functional>
#include <string>

#include "command_table.h"
#include "handler_table.h"
#include "start_options.h"

namespace kp::emulator {

class DeviceRunner {
 public:
  // Called once: booted (text = the control socket's path) or not (text =
  // what went wrong).
  using Ready = std::function<void(bool booted, const std::string& text)>;

  // Returns the process's exit status once the device has stopped.
  static int run(const StartOptions& options, const CommandTable& commands, const HandlerTable& handlers,
                 const Ready& ready);

  // Whether `start` without --headless can open a window here.
  static bool display_available();
};

}  // namespace kp::emulator
