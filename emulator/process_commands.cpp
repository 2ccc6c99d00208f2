// ps, run, kill.
#include "command_table.h"
#include "words.h"

namespace kp::emulator {

// Syntax and checks for the process commands; the handlers read their first word without counting,
// which the minimum of one for run and kill allows.
void add_process_commands(CommandTable& t) {
  t.add({
      .name = "ps",
      .synopsis = "ps [--json]",
      .summary = "Lists the device's processes with their id and module path.",
      .details = "  --json   a JSON array of {\"pid\", \"module\"}\n",
      .syntax = {.options = {{"--json"}}},
  });
  // The word count has no upper limit because everything after DEVICEPATH belongs to the program.
  // The handler joins those words into one command line.
  t.add({
      .name = "run",
      .synopsis = "run DEVICEPATH [ARGS]",
      .summary = "Starts a program on the device and prints its process id.",
      .details = "DEVICEPATH follows the device's rules: a bare name like Calc is \\Windows\\Calc.exe.\n"
                 "ARGS become the program's command line; words with blanks or quotes are quoted.\n"
                 "Put -- before ARGS that start with --.\n",
      .syntax = {.min_positional = 1, .max_positional = kAnyCount},
  });
  t.add({
      .name = "kill",
      .synopsis = "kill PID",
      .summary = "Ends a process as TerminateProcess does (exit code 1).",
      .details = "PID is decimal or 0x-hexadecimal, as ps shows it.\n",
      .syntax = {.min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        // The limit is that of a 32-bit id, so the handler can dereference its own parse of the
        // same word and narrow it without losing digits.
        if (!parse_unsigned(a.at(0), UINT32_MAX)) return "kill: '" + a.at(0) + "' is not a process id";
        return std::nullopt;
      },
  });
}

}  // namespace kp::emulator
