// time, time set, advance.
#include <chrono>
#include <limits>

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

// One slice ends after this much host time, so that other commands, the
// client's progress bar and an interruption get their turn.
constexpr auto kSliceBudget = std::chrono::milliseconds(150);

// Moves time on up to `span`, a device minute at a time; with `budget`, only
// as long as that much host time allows. A stop ends it at the end of the
// minute under way. Each step is a turn of the host thread that asks for it,
// which costs more than a second of an idle device: the steps are long.
std::int64_t advance_in_steps(DeviceSession& s, std::int64_t span,
                              std::optional<std::chrono::steady_clock::duration> budget) {
  constexpr std::int64_t kStep = 60'000'000'000;
  const auto started = std::chrono::steady_clock::now();
  std::int64_t done = 0;
  while (done < span && !s.stopping()) {
    const std::int64_t step = std::min(kStep, span - done);
    s.device().advance(std::chrono::nanoseconds(step));
    done += step;
    if (budget && std::chrono::steady_clock::now() - started >= *budget) break;
  }
  return done;
}

Reply advance(DeviceSession& s, const Arguments& a, const std::string&) {
  if (!s.simulated()) return Reply::fail("advance: the device runs in live time; start it with --sim");
  // A slice is what the client asks for, one after the other: as much of the
  // span as a fraction of a second of host time allows.
  const bool slice = a.flag("--slice");
  const std::int64_t span = parse_duration(a.at(0))->count();
  kernel::Kernel& k = s.device().kernel();
  std::int64_t now = 0;
  s.on_device([&] { now = k.now_ns(); });
  if (span > std::numeric_limits<std::int64_t>::max() - now)
    return Reply::fail("advance: the device's clock cannot count that far");
  if (s.stopping()) return Reply::fail("the device is stopping");
  const std::int64_t done = advance_in_steps(s, span, slice ? std::optional(kSliceBudget) : std::nullopt);
  if (!slice) return done == span ? Reply::ok() : Reply::fail("advance: the device is stopping");
  std::uint64_t wall = 0;
  std::int32_t offset = 0;
  s.on_device([&] {
    wall = k.wall_ticks();
    offset = k.utc_offset_minutes();
  });
  return Reply::ok(std::to_string(done) + " " + format_iso_time(wall, offset, true) + "\n");
}

}  // namespace

void add_time_handlers(HandlerTable& t) {
  t.add("time", show_or_set_time);
  t.add("advance", advance);
}

}  // namespace kp::emulator
