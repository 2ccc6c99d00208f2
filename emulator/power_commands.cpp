// battery, ac, card, power, suspend, wake, reset, state.
#include "command_table.h"
#include "words.h"

namespace kp::emulator {

// The checks here carry weight beyond error messages: the handlers index and convert the words
// without testing them again, so loosening a check means changing its handler too.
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
        // "none" is let through before parsing because it takes the battery out and is no charge;
        // the handler tests it first for the same reason. Without an argument the count test fails
        // first, so at(0) is not read.
        if (a.count() == 1 && a.at(0) != "none" && !parse_percent(a.at(0)).valid)
          return "battery: '" + a.at(0) + "' is not a percentage from 0 to 100, unknown or none";
        return std::nullopt;
      },
  });
  // The minimum of one word is what lets both the check and the handler read at(0) without
  // counting.
  t.add({
      .name = "ac",
      .synopsis = "ac on|off|backup|unknown",
      .summary = "Puts the device in its cradle (on) or takes it out (off); backup and unknown as reported.",
      .syntax = {.min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        // Uses the same parser as the handler, so the words accepted here and the values set there
        // cannot drift apart.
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
        // The count comes first because a bare "card" is valid and has no word to look at.
        if (a.count() == 1 && a.at(0) != "eject" && a.at(0) != "insert")
          return "card takes eject or insert, not '" + a.at(0) + "'";
        return std::nullopt;
      },
  });
  // Which way the press goes depends on the device's state when it arrives; suspend and wake each
  // name one direction. The handler reads no words, so there is no check.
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
  // Waking a device that is not suspended is reported as a failure by the handler, unlike a
  // suspend, which reports success without looking at a result.
  t.add({
      .name = "wake",
      .synopsis = "wake",
      .summary = "Resumes a suspended device; the battery's next reading is unknown, as after a resume.",
  });
  t.add({
      .name = "reset",
      .synopsis = "reset soft|hard|refuse|requests",
      .summary = "Resets the device, refuses a program's next reset, or lists programs' reset requests.",
      .details = "soft      the object store, the registry and the clock stay; BootCount goes up\n"
                 "hard      the object store and the registry go back to the ROM, the clock to the\n"
                 "          ROM's date, BootCount to 1; then the storage card's start-up list runs\n"
                 "refuse    the next reset a program asks for fails, as a device that cannot restart\n"
                 "          does; a clean-reboot flag set for it stays for the next restart\n"
                 "requests  the resets programs asked for, oldest first, one a line:\n"
                 "          \"ExitWindowsEx|SetSystemPowerState|KernelIoControl soft|hard accepted|refused\"\n"
                 "On a simulated device soft and hard return once the device has booted again.\n",
      .syntax = {.min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        // These must stay the words the reset handler tells apart. There, whatever is not
        // "requests", "refuse" or "hard" becomes a soft reset, so a word added here without its
        // own branch there would restart the device.
        for (const char* word : {"soft", "hard", "refuse", "requests"})
          if (a.at(0) == word) return std::nullopt;
        return "reset takes soft, hard, refuse or requests, not '" + a.at(0) + "'";
      },
  });
  // Only reads. The next-reset line shows the clean-reboot flag and refuse-reset whether a "reset
  // refuse" is still waiting to be used.
  t.add({
      .name = "state",
      .synopsis = "state",
      .summary = "Shows whether the device runs or is suspended and what its next restart will be.",
      .details = "Prints \"power running|suspended\", \"next-reset soft|hard\" (hard while the\n"
                 "clean-reboot flag is set) and \"refuse-reset yes|no\", one a line.\n",
  });
}

}  // namespace kp::emulator
