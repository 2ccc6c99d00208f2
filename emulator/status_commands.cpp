// sounds, notifications, log.
#include "command_table.h"

namespace kp::emulator {

// Registers three commands that have neither a check nor a local function; the handlers of the
// same names in status_handlers.cpp produce their output. The details describe the JSON keys built
// there, so the two have to change together.
void add_status_commands(CommandTable& t) {
  t.add({
      .name = "sounds",
      .synopsis = "sounds [--json]",
      .summary = "Shows the sound playing and those played before, in device time.",
      .details = "Times are seconds since the device started.\n"
                 "  --json   {\"playing\": SOUND or null, \"history\": [SOUND...]}, a SOUND being\n"
                 "           {\"file\", \"loop\", \"start_ms\", \"stop_ms\", \"length_ms\", \"pid\"}\n",
      .syntax = {.options = {{"--json"}}},
  });
  t.add({
      .name = "notifications",
      .synopsis = "notifications [--json]",
      .summary = "Lists the shell's notifications, newest first: title, text and buttons.",
      .details = "Each with whether its bubble is open and whether it is the one on the screen; a\n"
                 "button's rect (while on the screen) is where `kdevice tap` presses it.\n"
                 "  --json   [{\"id\", \"title\", \"text\", \"buttons\": [{\"command\", \"label\", \"rect\"}],\n"
                 "            \"open\", \"on_screen\", \"pid\"}]\n",
      .syntax = {.options = {{"--json"}}},
  });
  // --path is declared with true because it takes a value, unlike the bare --json flag. The path
  // in the summary is the text of kEventLog in status_handlers.cpp and has to follow it.
  t.add({
      .name = "log",
      .synopsis = "log [--path DEVICEPATH]",
      .summary = "Prints the shell's event log (\\Storage Card\\kvo\\kestrum.log unless given).",
      .details = "The log is text in the device's code page; it is printed as UTF-8.\n",
      .syntax = {.options = {{"--path", true}}},
  });
}

}  // namespace kp::emulator
