// kestrum-config: the administrator's tool for the shell's configuration
// record on a desktop computer.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "config_commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunConfigCommand(args, std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) != 0);
}
