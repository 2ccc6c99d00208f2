// screenshot, rotate.
#include "command_table.h"

namespace kp::emulator {

void add_screen_commands(CommandTable& t) {
  t.add({
      .name = "screenshot",
      .synopsis = "screenshot FILE.png",
      .summary = "Saves the device's screen as a PNG (240 x 320, or 320 x 240 in landscape).",
      .syntax = {.min_positional = 1, .max_positional = 1},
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
