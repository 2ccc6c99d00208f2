/*
 * Keeps the commands in a list and makes the help texts from their fields. The order of the add
 * calls in standard is the order the overview prints, and find returns the first command with a
 * matching name.
 */
#include "command_table.h"

#include <algorithm>

namespace kp::emulator {

const CommandTable& CommandTable::standard() {
  // Built on first use; the language runs this initializer once even when several threads arrive
  // together.
  static const CommandTable table = [] {
    CommandTable t;
    add_device_commands(t);
    add_state_commands(t);
    add_snapshot_commands(t);
    add_file_commands(t);
    add_process_commands(t);
    add_time_commands(t);
    add_input_commands(t);
    add_window_commands(t);
    add_screen_commands(t);
    add_power_commands(t);
    add_registry_commands(t);
    add_status_commands(t);
    add_net_commands(t);
    return t;
  }();
  return table;
}

void CommandTable::add(Command c) { commands_.push_back(std::move(c)); }

// The pointer leads into the vector, and a later add can move the elements, so fill the table
// before keeping results.
const Command* CommandTable::find(std::string_view name) const {
  for (const auto& c : commands_)
    if (c.name == name) return &c;
  return nullptr;
}

std::string CommandTable::overview() const {
  std::string out =
      "usage: kdevice [--image DIR] COMMAND [ARGS]\n"
      "\n"
      "Runs the emulated Pocket PC and acts on it. `kdevice start` runs a device on an image\n"
      "folder; every other command talks to the device running on the image given by --image\n"
      "(default: ~/.local/share/kdevice/default).\n"
      "\n"
      "Commands:\n";
  auto shown = [](const Command& c) -> const std::string& {
    return c.overview_synopsis.empty() ? c.synopsis : c.overview_synopsis;
  };
  // The longest synopsis sets the column. For synopses of 4 and 10 characters the padding is 8 and
  // 2, so both summaries start after 14 characters.
  std::size_t width = 0;
  for (const auto& c : commands_) width = std::max(width, shown(c).size());
  for (const auto& c : commands_) {
    out += "  " + shown(c) + std::string(width - shown(c).size() + 2, ' ') + c.summary + "\n";
  }
  out += "\n`kdevice COMMAND --help` describes one command.\n";
  return out;
}

std::string CommandTable::usage_of(const Command& c) { return "usage: kdevice " + c.synopsis; }

std::string CommandTable::help_of(const Command& c) {
  std::string out = usage_of(c) + "\n\n" + c.summary + "\n";
  if (!c.details.empty()) out += "\n" + c.details;
  // Details may end with or without a newline; this makes sure the text ends with one before the
  // --image line follows.
  if (!out.empty() && out.back() != '\n') out += "\n";
  if (!c.local) out += "\n  --image DIR  the device's image folder (default: ~/.local/share/kdevice/default)\n";
  return out;
}

}  // namespace kp::emulator
