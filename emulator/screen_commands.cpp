// screenshot, screenrecord, rotate.
#include "command_table.h"

namespace kp::emulator {

// Registers the display commands as table entries, each with its word limits and, for screenrecord
// and rotate, a check that returns a message for a bad argument and nullopt for a good one. No
// entry has a local function; the work is done by the handlers added under the same names in
// screen_handlers.cpp.
void add_screen_commands(CommandTable& t) {
  t.add({
      .name = "screenshot",
      .synopsis = "screenshot FILE.png",
      .summary = "Saves the device's screen as a PNG (240 x 320, or 320 x 240 in landscape).",
      .syntax = {.min_positional = 1, .max_positional = 1},
      .host_files = {0},
  });
  t.add({
      .name = "screenrecord",
      .synopsis = "screenrecord FILE.png [--seconds N]",
      .summary = "Records the screen as an animated PNG, ten frames a second, for N seconds (5 unless given).",
      .details = "A simulated device's clock moves on by the recording's length. A turned screen ends it.\n",
      .syntax = {.options = {{"--seconds", true}}, .min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        const std::string n = a.value("--seconds").value_or("5");
        // std::stoi throws on text without digits and on numbers too big for an int, so the length
        // and digit tests come first. "1000" fails on length, "-5" on its sign, "0" and "121" on
        // the range.
        if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) < 1 ||
            std::stoi(n) > 120)
          return "--seconds takes a whole number from 1 to 120, not '" + n + "'";
        return std::nullopt;
      },
      .host_files = {0},
  });
  t.add({
      .name = "rotate",
      .synopsis = "rotate portrait|landscape",
      .summary = "Turns the device's display; every top-level window hears of it.",
      .syntax = {.min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (a.at(0) != "portrait" && a.at(0) != "landscape")
          return "rotate takes portrait or landscape, not '" + a.at(0) + "'";
        return std::nullopt;
      },
  });
}

}  // namespace kp::emulator
