// One kdevice command as the client knows it: how it is written, what it
// takes and its help. The device carries it out (handler_table.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "reply.h"

namespace kp::emulator {

struct Command {
  std::string name;
  std::string synopsis;  // "push HOSTFILE DEVICEPATH"
  std::string overview_synopsis;  // a shorter one for the overview, when the synopsis is long
  std::string summary;   // one line for the overview
  std::string details;   // the rest of `kdevice NAME --help`
  Syntax syntax;

  // Checks the words beyond their count; returns the reason they are wrong.
  std::function<std::optional<std::string>(const Arguments&)> check;

  // Positional words that name host files: the client makes them absolute
  // against its own working folder before they travel to the device.
  std::vector<std::size_t> host_files;
  std::vector<std::string> host_file_options;  // the same for option values ("--from")

  // A command that runs in the calling process instead of on a device (start).
  std::function<int(const Arguments&)> local;
};

}  // namespace kp::emulator
