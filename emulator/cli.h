// The kdevice command line: finds the command, checks its words, and either
// runs it here (start) or sends it to the device running on the image.
#pragma once

#include <string>
#include <vector>

#include "command_table.h"

namespace kp::emulator {

class Cli {
 public:
  explicit Cli(const CommandTable& commands) : commands_(commands) {}

  // The words after the program's name; returns the exit status.
  int run(const std::vector<std::string>& given);

 private:
  int remote(const Command& c, const Arguments& a);
  const CommandTable& commands_;
};

}  // namespace kp::emulator
