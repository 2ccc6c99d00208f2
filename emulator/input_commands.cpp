// tap, move, key, text.
#include "command_table.h"
#include "device_keys.h"
#include "words.h"

namespace kp::emulator {

namespace {

std::optional<std::string> point_error(const Arguments& a, const std::string& command) {
  if (a.count() != 2) return command + " takes X Y";
  if (!parse_int(a.at(0)) || !parse_int(a.at(1)))
    return command + ": '" + a.at(0) + " " + a.at(1) + "' is not a point of the screen";
  return std::nullopt;
}

}  // namespace

void add_input_commands(CommandTable& t) {
  t.add({
      .name = "tap",
      .synopsis = "tap X Y | tap --window TITLE --control ID",
      .overview_synopsis = "tap X Y | tap --window T --control ID",
      .summary = "Taps the screen with the stylus: at a point, or at the centre of a window's control.",
      .details = "X Y are screen pixels. With --window and --control the tap lands on the visible\n"
                 "middle of the control with that id in the top-level window titled TITLE.\n",
      .syntax = {.options = {{"--window", true}, {"--control", true}}, .max_positional = 2},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        const bool by_window = a.value("--window").has_value(), by_control = a.value("--control").has_value();
        if (by_window || by_control) {
          if (!by_window || !by_control || a.count() != 0) return std::string("tap takes X Y, or --window TITLE --control ID");
          if (!parse_int(*a.value("--control"))) return "tap: '" + *a.value("--control") + "' is not a control id";
          return std::nullopt;
        }
        return point_error(a, "tap");
      },
  });
  t.add({
      .name = "move",
      .synopsis = "move X Y",
      .summary = "Moves the stylus to a point of the screen.",
      .syntax = {.min_positional = 2, .max_positional = 2},
      .check = [](const Arguments& a) { return point_error(a, "move"); },
  });
  t.add({
      .name = "key",
      .synopsis = "key NAME|0xVK",
      .summary = "Presses and releases a key of the device.",
      .details = "NAME is one of app1..app6, up, down, left, right, action, enter, escape, power;\n"
                 "0xVK is any virtual key from 0x01 to 0xFE.\n",
      .syntax = {.min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (!DeviceKeys::parse(a.at(0)))
          return "key: '" + a.at(0) + "' is no key (" + std::string(DeviceKeys::names) + ", or 0xVK)";
        return std::nullopt;
      },
  });
  t.add({
      .name = "text",
      .synopsis = "text STRING",
      .summary = "Types STRING into the window with the keyboard focus, as the input panel does.",
      .syntax = {.min_positional = 1, .max_positional = 1},
  });
}

}  // namespace kp::emulator
