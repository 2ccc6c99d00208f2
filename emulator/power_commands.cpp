// battery, ac, card, power, suspend, wake, reset.
#include "command_table.h"
#include "words.h"

namespace kp::emulator {

void add_power_commands(CommandTable& t) {
  t.add({
      .name = "battery",
      .synopsis = "battery [PERCENT|unknown|none]",
      .summary = "Sets the battery's charge (0 to 100, or unknown), takes it out (none), or shows the battery.",
      .details = "Without an argument prints \"percent N\", \"flag high|low|critical|charging|...\"\n"
                 "and \"ac on|off|backup|unknown\", one a line. A charge puts a battery that\n"
                 "was taken out back in; without one the flag is \"no battery\".\n",
      .syntax = {.min_positional = 0, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (a.count() == 1 && a.at(0) != "none" && !parse_percent(a.at(0)).valid)
          return "battery: '" + a.at(0) + "' is not a percentage from 0 to 100, unknown or none";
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
  t.add({
      .name = "power",
      .synopsis = "power",
      .summary = "Presses the power button: a running device suspends, a suspended one wakes.",
  });
  t.add({
      .name = "suspend",
      .synopsis = "suspend",
      .summary = "Suspends the device as PowerOffSystem does; the clock goes on, no program runs.",
  });
  t.add({
      .name = "wake",
      .synopsis = "wake",
      .summary = "Resumes a suspended device; the battery's next reading is unknown, as after a resume.",
  });
  t.add({
      .name = "reset",
      .synopsis = "reset soft|hard",
      .summary = "Resets the device: every program ends and the device boots again.",
      .details = "soft  the object store, the registry and the clock stay; BootCount goes up\n"
                 "hard  the object store and the registry go back to the ROM, the clock to the ROM's\n"
                 "      date, BootCount to 1; then the storage card's start-up list runs\n"
                 "On a simulated device the command returns once the device has booted again.\n",
      .syntax = {.min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (a.at(0) != "soft" && a.at(0) != "hard") return "reset takes soft or hard, not '" + a.at(0) + "'";
        return std::nullopt;
      },
  });
}

}  // namespace kp::emulator
