/*
 * Checks the words of `kdevice start` and then runs the device, either in this process or
 * detached. Words that do not parse, or options that do not hold together, end with status 2
 * before a device is touched. Otherwise the status comes from the runner.
 */
#include "device_entry.h"

#include <cstdio>

#include "command_table.h"
#include "detached_start.h"
#include "device_runner.h"
#include "handler_table.h"
#include "start_options.h"

using namespace kp::emulator;

extern "C" __attribute__((visibility("default"))) int kdevice_start(const std::vector<std::string>* words) {
  const Command* c = CommandTable::standard().find("start");
  auto parsed = Arguments::parse(c->syntax, *words);
  if (auto* e = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "kdevice: start: %s (%s)\n", e->c_str(), CommandTable::usage_of(*c).c_str());
    return 2;
  }
  std::string error;
  auto options = StartOptions::from(std::get<Arguments>(parsed), error);
  if (!options) {
    std::fprintf(stderr, "kdevice: start: %s\n", error.c_str());
    return 2;
  }
  const CommandTable& commands = CommandTable::standard();
  const HandlerTable& handlers = HandlerTable::standard();
  if (options->detach) return DetachedStart::run(*options, commands, handlers);
  return DeviceRunner::run(*options, commands, handlers, [](bool booted, const std::string& text) {
    if (booted) {
      std::printf("%s\n", text.c_str());
      // Standard output into a pipe is buffered in blocks; without the flush a waiting script
      // would not see the path while the device runs.
      std::fflush(stdout);
    } else {
      std::fprintf(stderr, "kdevice: %s\n", text.c_str());
    }
  });
}
