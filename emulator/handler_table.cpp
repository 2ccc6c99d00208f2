/*
 * Builds one shared table of command handlers on first use, by letting each group add its own, and
 * answers lookups by name from it.
 */
#include "handler_table.h"

namespace kp::emulator {

const HandlerTable& HandlerTable::standard() {
  // Initialised once, even if several threads arrive together.
  static const HandlerTable table = [] {
    HandlerTable t;
    add_device_handlers(t);
    add_file_handlers(t);
    add_process_handlers(t);
    add_time_handlers(t);
    add_input_handlers(t);
    add_window_handlers(t);
    add_screen_handlers(t);
    add_power_handlers(t);
    add_registry_handlers(t);
    add_status_handlers(t);
    add_state_handlers(t);
    add_net_handlers(t);
    return t;
  }();
  return table;
}

const Handler* HandlerTable::find(std::string_view name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

}  // namespace kp::emulator
