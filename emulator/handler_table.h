// The device's side of the commands: the code that carries each one out in
// the device process, by command name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "arguments.h"
#include "reply.h"

namespace kp::emulator {

class DeviceSession;

using Handler = std::function<Reply(DeviceSession&, const Arguments&, const std::string& payload)>;

class HandlerTable {
 public:
  // Every command the device carries out.
  static const HandlerTable& standard();

  void add(std::string name, Handler h) { handlers_[std::move(name)] = std::move(h); }
  const Handler* find(std::string_view name) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

// The groups, one file each.
void add_device_handlers(HandlerTable& t);    // stop
void add_file_handlers(HandlerTable& t);      // push, pull, ls, cat, rm, install
void add_process_handlers(HandlerTable& t);   // ps, run, kill
void add_time_handlers(HandlerTable& t);      // time, advance
void add_input_handlers(HandlerTable& t);     // tap, move, key, text
void add_window_handlers(HandlerTable& t);    // windows, controls, close
void add_screen_handlers(HandlerTable& t);    // screenshot, rotate
void add_power_handlers(HandlerTable& t);     // battery, ac, card, power, suspend, wake, reset
void add_registry_handlers(HandlerTable& t);  // reg
void add_state_handlers(HandlerTable& t);    // status
void add_status_handlers(HandlerTable& t);    // sounds, notifications, log
void add_net_handlers(HandlerTable& t);       // net

}  // namespace kp::emulator
