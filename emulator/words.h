// The plain values commands take, read the same way by the client (to say
// early what is wrong) and by the device.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kp::emulator {

// Decimal, or hexadecimal after 0x; nothing above max.
std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max);
// Decimal with an optional minus sign, within +-1000000.
std::optional<int> parse_int(std::string_view text);

// "500ms", "10s", "2m", "1h" and sums of them ("1h30m"); ns and us too.
// `too_long`, when given, tells a duration too long to count from a malformed one.
std::optional<std::chrono::nanoseconds> parse_duration(std::string_view text, bool* too_long = nullptr);

// A battery charge: 0..100, or "unknown" (valid, without a value).
struct Percent {
  bool valid = false;
  std::optional<int> value;
};
Percent parse_percent(std::string_view text);

// "on", "off", "backup", "unknown" as the device's AC line status values.
std::optional<std::uint8_t> parse_ac_line(std::string_view text);
std::string_view ac_line_name(std::uint8_t line);

}  // namespace kp::emulator
