// battery, ac, card.
#include "command_table.h"
#include "words.h"

namespace kp::emulator {

void add_power_commands(CommandTable& t) {
  t.add({
      .name = "battery",
      .synopsis = "battery [PERCENT|unknown]",
      .summary = "Sets the battery's charge (0 to 100, or unknown), or shows the battery.",
      .details = "Without an argument prints \"percent N\", \"flag high|low|critical|charging|...\"\n"
                 "and \"ac on|off|backup|unknown\", one a line.\n",
      .syntax = {.min_positional = 0, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (a.count() == 1 && !parse_percent(a.at(0)).valid)
          return "battery: '" + a.at(0) + "' is not a percentage from 0 to 100 or unknown";
        return std::nullopt;
      },
  });
  t.add({
      .name = "ac",
      .synopsis = "ac on|off|backup|unknown",
      .summary = "Puts the device in its cradle (on) or takes it out (off); backup and unknown as reported.",
      .syntax = {.min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (parse_ac_line(a.at(0))) return std::nullopt;
        return "ac takes on, off, backup or unknown, not '" + a.at(0) + "'";
      },
  });
  t.add({
      .name = "card",
      .synopsis = "card [eject|insert]",
      .summary = "Takes the storage card out or puts it back; alone, says whether it is in.",
      .details = "While the card is out, \\Storage Card is gone and files open there fail, even\n"
                 "after it comes back. Prints \"inserted\" or \"ejected\" without an argument.\n",
      .syntax = {.min_positional = 0, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (a.count() == 1 && a.at(0) != "eject" && a.at(0) != "insert")
          return "card takes eject or insert, not '" + a.at(0) + "'";
        return std::nullopt;
      },
  });
}

}  // namespace kp::emulator
