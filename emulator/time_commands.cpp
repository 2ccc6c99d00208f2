// time, time set, advance.
#include "command_table.h"
#include "words.h"

namespace kp::emulator {

// Registers the clock commands with checks for what can be judged without a device. time has no
// local function and is answered by its handler in time_handlers.cpp, whereas advance names
// run_advance as its local function, beside a handler of the same name that moves the clock.
void add_time_commands(CommandTable& t) {
  t.add({
      .name = "time",
      .synopsis = "time [set ISO8601]",
      .summary = "Shows the device's clock (UTC and local), or sets it.",
      .details = "  time                shows \"utc  TIME\" and \"local TIME\"\n"
                 "  time set ISO8601    sets the clock: 2024-05-01T12:30:00Z, 2024-05-01T14:30:00+02:00,\n"
                 "                      or without a zone for the device's local time\n",
      .syntax = {.min_positional = 0, .max_positional = 2},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        // The date itself is read by the device, in its own time zone.
        if (a.count() == 0 || (a.count() == 2 && a.at(0) == "set")) return std::nullopt;
        // Reached by "time set" without a date, where the count is 1, and by two words that do not
        // begin with "set".
        return std::string("time takes nothing, or set ISO8601");
      },
  });
  // With --slice the handler moves time on for about 150 ms of host time and replies with the
  // nanoseconds done, so a long span can be asked for piece by piece.
  t.add({
      .name = "advance",
      .synopsis = "advance DURATION",
      .summary = "Moves simulated time forward (devices started with --sim only).",
      .details = "DURATION is a number with a unit, or several: 500ms, 10s, 2m, 1h, 1h30m.\n"
                 "Returns when the device is idle at the new time; every timer due on the way fires.\n"
                 "On a terminal a progress bar shows the device time reached and the rate. Ctrl-C,\n"
                 "or `kdevice stop` from elsewhere, ends the advance within a device minute, at a whole\n"
                 "second; the device answers other commands while it runs.\n",
      .syntax = {.options = {{"--slice"}}, .min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        // Tells a span that overflows from one that is malformed: signed 64-bit nanoseconds end at
        // about 9.2e18, or 292 years. The advance handler uses parse_duration's result directly
        // and relies on this check.
        bool too_long = false;
        if (!parse_duration(a.at(0), &too_long)) {
          if (too_long) return "advance: " + a.at(0) + " is more than the device's clock can count (about 292 years)";
          return "advance: '" + a.at(0) + "' is not a duration like 500ms, 10s, 2m or 1h";
        }
        return std::nullopt;
      },
      .local = run_advance,
  });
}

}  // namespace kp::emulator
