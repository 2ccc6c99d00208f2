// time, time set, advance.
#include "device_session.h"
#include "handler_table.h"
#include "time_text.h"
#include "words.h"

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

void add_time_handlers(HandlerTable& t) {
  t.add("time", show_or_set_time);
  t.add("advance", advance);
}

}  // namespace kp::emulator
