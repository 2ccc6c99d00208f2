/*
 * Passes the words after the program name to the standard command table and exits with the result.
 */
#include "cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  return kp::emulator::Cli(kp::emulator::CommandTable::standard()).run(words);
}
