// time, time set, advance.
#include "command_table.h"
#include "device_session.h"
#include "time_text.h"

namespace kp::emulator {

namespace {

Reply show_or_set_time(DeviceSession& s, const Arguments& a, const std::string&) {
  kernel::Kernel& k = s.device().kernel();
  if (a.count() == 0) {
    std::uint64_t ticks = 0;
    std::int32_t offset = 0;
    s.on_device([&] {
      ticks = k.wall_ticks();
      offset = k.utc_offset_minutes();
    });
    return Reply::ok("utc   " + format_iso_time(ticks, offset, true) + "\nlocal " +
                     format_iso_time(ticks, offset, false) + "\n");
  }
  std::optional<std::uint64_t> ticks;
  s.on_device([&] {
    ticks = parse_iso_time(a.at(1), k.utc_offset_minutes());
    if (ticks) k.set_wall_ticks(*ticks);
  });
  if (!ticks) return Reply::usage("time set: '" + a.at(1) + "' is not a date and time like 2024-05-01T12:30:00Z");
  return Reply::ok();
}

Reply advance(DeviceSession& s, const Arguments& a, const std::string&) {
  if (!s.simulated()) return Reply::fail("advance: the device runs in live time; start it with --sim");
  const auto d = parse_duration(a.at(0));
  s.device().advance(*d);
  return Reply::ok();
}

}  // namespace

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
        if (a.count() == 0 || (a.count() == 2 && a.at(0) == "set")) {
          if (a.count() == 2 && !parse_iso_time(a.at(1), 0))
            return "time set: '" + a.at(1) + "' is not a date and time like 2024-05-01T12:30:00Z";
          return std::nullopt;
        }
        return std::string("time takes nothing, or set ISO8601");
      },
      .run = show_or_set_time,
  });
  t.add({
      .name = "advance",
      .synopsis = "advance DURATION",
      .summary = "Moves simulated time forward (devices started with --sim only).",
      .details = "DURATION is a number with a unit, or several: 500ms, 10s, 2m, 1h, 1h30m.\n"
                 "Returns when the device is idle at the new time; every timer due on the way fires.\n",
      .syntax = {.min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (!parse_duration(a.at(0))) return "advance: '" + a.at(0) + "' is not a duration like 500ms, 10s, 2m or 1h";
        return std::nullopt;
      },
      .run = advance,
  });
}

}  // namespace kp::emulator
