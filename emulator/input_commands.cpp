// tap, move, key, text.
#include "command_table.h"
#include "device_keys.h"
#include "words.h"

namespace kp::emulator {

namespace {

// Returns the message to show, or nothing when --hold is absent or parses. The handlers
// dereference the parsed duration without testing it, so this check has to come first.
std::optional<std::string> hold_error(const Arguments& a, const std::string& command) {
  if (auto hold = a.value("--hold"); hold && !parse_duration(*hold))
    return command + ": --hold takes a duration like 800ms or 2s, not '" + *hold + "'";
  return std::nullopt;
}

// The count is tested before at() is used. Only the form of the numbers is judged here; whether
// the point lies on the screen depends on the device and is decided in its handler.
std::optional<std::string> point_error(const Arguments& a, const std::string& command) {
  if (a.count() != 2) return command + " takes X Y";
  if (!parse_int(a.at(0)) || !parse_int(a.at(1)))
    return command + ": '" + a.at(0) + " " + a.at(1) + "' is not a point of the screen";
  return std::nullopt;
}

}  // namespace

// Each check returns an error message, or nullopt to accept. The handlers for these commands rely
// on them: they dereference parsed numbers, durations and keys directly, so loosening a check here
// means changing the handler too.
void add_input_commands(CommandTable& t) {
  t.add({
      .name = "tap",
      .synopsis = "tap [--hold DURATION] X Y | tap --window TITLE --control ID",
      .overview_synopsis = "tap X Y | tap --window T --control ID",
      .summary = "Taps the screen with the stylus: at a point, or at the centre of a window's control.",
      .details = "X Y are screen pixels. With --window and --control the tap lands on the visible\n"
                 "middle of the control with that id in the top-level window titled TITLE.\n"
                 "  --hold DURATION  a long press: the stylus stays down that long (device time)\n",
      .syntax = {.options = {{"--window", true}, {"--control", true}, {"--hold", true}}, .max_positional = 2},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (auto e = hold_error(a, "tap")) return e;
        // The window form taps a control in one go and has no separate press and release to put a
        // pause between.
        if (a.value("--hold") && a.value("--window")) return std::string("tap: --hold takes X Y");
        const bool by_window = a.value("--window").has_value(), by_control = a.value("--control").has_value();
        if (by_window || by_control) {
          // The two options only make sense together and exclude a point, so "--window T" alone
          // and "--window T --control 5 10 20" both fail. This is also why the syntax sets no
          // minimum of positionals.
          if (!by_window || !by_control || a.count() != 0) return std::string("tap takes X Y, or --window TITLE --control ID");
          if (!parse_int(*a.value("--control"))) return "tap: '" + *a.value("--control") + "' is not a control id";
          return std::nullopt;
        }
        return point_error(a, "tap");
      },
  });
  t.add({
      .name = "swipe",
      .synopsis = "swipe X1 Y1 X2 Y2 [--duration DURATION]",
      .summary = "Draws the stylus across the screen from one point to another.",
      .details = "The stylus goes down at X1 Y1, moves in even steps and comes up at X2 Y2; the\n"
                 "stroke takes DURATION of device time (default 300ms).\n",
      .syntax = {.options = {{"--duration", true}}, .min_positional = 4, .max_positional = 4},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        // The syntax demands exactly four positionals, so at(0) to at(3) exist.
        for (std::size_t i = 0; i < 4; ++i)
          if (!parse_int(a.at(i))) return "swipe: '" + a.at(i) + "' is not a screen coordinate";
        // Optional: without it the handler uses its own 300ms, which the details text above
        // repeats, so change the two together.
        if (auto d = a.value("--duration"); d && !parse_duration(*d))
          return "swipe: --duration takes a duration like 300ms, not '" + *d + "'";
        return std::nullopt;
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
      .synopsis = "key [--hold DURATION] NAME|0xVK",
      .summary = "Presses and releases a key of the device.",
      .details = "NAME is one of app1..app6, up, down, left, right, action, enter, escape, power;\n"
                 "0xVK is any virtual key from 0x01 to 0xFE.\n"
                 "  --hold DURATION  a long press: the key stays down that long (device time)\n",
      .syntax = {.options = {{"--hold", true}}, .min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (auto e = hold_error(a, "key")) return e;
        // Uses the same parser as the handler, so a name accepted here is one the handler can turn
        // into a key.
        if (!DeviceKeys::parse(a.at(0)))
          return "key: '" + a.at(0) + "' is no key (" + std::string(DeviceKeys::names) + ", or 0xVK)";
        return std::nullopt;
      },
  });
  // Needs no check, as any single string will do. Whether something can receive it is known only
  // on the device.
  t.add({
      .name = "text",
      .synopsis = "text STRING",
      .summary = "Types STRING into the window with the keyboard focus, as the input panel does.",
      .syntax = {.min_positional = 1, .max_positional = 1},
  });
}

}  // namespace kp::emulator
