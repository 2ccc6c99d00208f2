// Every kdevice command by name, in the order the overview lists them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command.h"

namespace kp::emulator {

class CommandTable {
 public:
  // The table with every command of kdevice.
  static const CommandTable& standard();

  void add(Command c);
  const Command* find(std::string_view name) const;
  const std::vector<Command>& commands() const { return commands_; }

  std::string overview() const;                       // kdevice --help
  static std::string help_of(const Command& c);       // kdevice NAME --help
  static std::string usage_of(const Command& c);      // "usage: kdevice ..."

 private:
  std::vector<Command> commands_;
};

// The groups of commands, one file each.
void add_device_commands(CommandTable& t);   // start, stop
void add_file_commands(CommandTable& t);     // push, pull, ls, cat, rm, install
void add_process_commands(CommandTable& t);  // ps, run, kill
void add_time_commands(CommandTable& t);     // time, advance
void add_registry_commands(CommandTable& t); // reg
void add_input_commands(CommandTable& t);    // tap, move, key, text
void add_window_commands(CommandTable& t);   // windows, controls, close
void add_screen_commands(CommandTable& t);   // screenshot, rotate
void add_power_commands(CommandTable& t);    // battery, ac, card, power, suspend, wake, reset
void add_status_commands(CommandTable& t);   // sounds, notifications, log
void add_net_commands(CommandTable& t);      // net
void add_state_commands(CommandTable& t);    // status, devices
void add_snapshot_commands(CommandTable& t);  // snapshot

// The client's side of `advance`, slice by slice (advance_client.cpp).
int run_advance(const Arguments& a);

}  // namespace kp::emulator
