// windows, controls, close.
#include "command_table.h"

namespace kp::emulator {

// Describes the commands' syntax and help only. add_window_handlers registers the code that runs
// them under the same names, so a rename has to be made in both places.
void add_window_commands(CommandTable& t) {
  // The handler asks for the flag by the same spelling, "--json", and builds the fields listed in
  // the details; keep them in step.
  t.add({
      .name = "windows",
      .synopsis = "windows [--json]",
      .summary = "Lists the top-level windows, front to back.",
      .details = "STATE is V visible, E enabled, T topmost, F foreground (- for not); RECT is\n"
                 "left,top-right,bottom on the screen.\n"
                 "  --json   [{\"handle\", \"pid\", \"module\", \"class\", \"title\", \"visible\", \"enabled\",\n"
                 "            \"rect\": {\"left\", \"top\", \"right\", \"bottom\"}, \"topmost\", \"foreground\"}]\n",
      .syntax = {.options = {{"--json"}}},
  });
  // Exactly one positional, since the handler reads the title with a.at(0).
  t.add({
      .name = "controls",
      .synopsis = "controls TITLE [--json]",
      .summary = "Lists the child windows of the top-level window titled TITLE.",
      .details = "Every descendant, parents first, with its control id, class, text, state and rect.\n"
                 "  --json   [{\"id\", \"class\", \"text\", \"visible\", \"enabled\", \"rect\"}]\n",
      .syntax = {.options = {{"--json"}}, .min_positional = 1, .max_positional = 1},
  });
  // Success means the message was posted, not that the window has closed.
  t.add({
      .name = "close",
      .synopsis = "close TITLE",
      .summary = "Posts WM_CLOSE to the top-level window titled TITLE.",
      .syntax = {.min_positional = 1, .max_positional = 1},
  });
}

}  // namespace kp::emulator
