// What the device answers to one command: the text for standard output, or
// the one-line reason it failed, and bytes for the client (a pulled file).
#pragma once

#include <string>
#include <vector>

namespace kp::emulator {

struct Reply {
  int status = 0;  // the client's exit status
  std::string out;
  std::string error;
  std::string payload;
  // Asks for the device to stop; sent only once it has (the answer to `stop`).
  bool after_stop = false;

  static Reply ok(std::string out = {}) { return Reply{0, std::move(out), {}, {}, false}; }
  static Reply fail(std::string error) { return Reply{1, {}, std::move(error), {}, false}; }
  static Reply usage(std::string error) { return Reply{2, {}, std::move(error), {}, false}; }
  bool failed() const { return status != 0; }
};

// A command as it travels to the device: its name, its words after the name
// (without --image) and the bytes the client sends along (a pushed file).
struct Request {
  std::string command;
  std::vector<std::string> args;
  std::string payload;
};

}  // namespace kp::emulator
