// Dates and times as kdevice reads and writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kp::emulator {

// An ISO 8601 date and time: YYYY-MM-DD, then T or a space, HH:MM, optional
// :SS and .fraction, then Z, +HH:MM, -HH:MM, +HHMM or nothing. Without a zone
// it is the device's local time. Gives FILETIME ticks (UTC).
std::optional<std::uint64_t> parse_iso_time(std::string_view text, std::int32_t local_offset_minutes);

// "2024-05-01T12:30:00.000Z" for utc, "2024-05-01T14:30:00.000+02:00" else.
std::string format_iso_time(std::uint64_t utc_ticks, std::int32_t offset_minutes, bool utc);

// Device time as the status commands show it: "12.345s" since the device started.
std::string format_device_seconds(std::int64_t ns);

}  // namespace kp::emulator
