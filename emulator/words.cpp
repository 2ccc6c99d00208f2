/*
 * Turns the words of a command into checked values, and an AC line status back into its name. A
 * word must match as a whole; bad input gives an empty optional, or a Percent that is not valid.
 * parse_int and parse_percent first narrow the allowed characters, then leave conversion and range
 * to parse_unsigned.
 */
#include "words.h"

#include <charconv>
#include <limits>

#include "ce/power.h"

namespace kp::emulator {

std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max) {
  std::uint64_t v = 0;
  int base = 10;
  // "0x1F" gives 31. A bare "0x" is too short for this branch and fails below as a decimal, at the
  // x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  // from_chars stops at the first character it cannot use, so the end check is what rejects "12a";
  // ec catches values beyond 64 bits.
  if (ec != std::errc{} || end != text.data() + text.size() || v > max) return std::nullopt;
  return v;
}

std::optional<int> parse_int(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  // Keeps out what parse_unsigned would take as hexadecimal, such as "0x10", and a second minus
  // sign.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // The limit fits an int, so the cast and the negation below cannot overflow.
  auto v = parse_unsigned(text, 1'000'000);
  if (!v) return std::nullopt;
  return negative ? -static_cast<int>(*v) : static_cast<int>(*v);
}

std::optional<std::chrono::nanoseconds> parse_duration(std::string_view text, bool* too_long) {
  if (too_long) *too_long = false;
  if (text.empty()) return std::nullopt;
  struct Unit {
    std::string_view name;
    std::int64_t ns;
  };
  // Longest names first, so that "ms" is not read as "m".
  static constexpr Unit kUnits[] = {{"ms", 1'000'000},        {"us", 1'000},         {"ns", 1},
                                    {"h", 3'600'000'000'000}, {"m", 60'000'000'000}, {"s", 1'000'000'000}};
  std::int64_t total = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::int64_t n = 0;
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // With n at most (max - 9) / 10, n * 10 plus any digit still fits.
      if (n > (std::numeric_limits<std::int64_t>::max() - 9) / 10) {
        if (too_long) *too_long = true;
        return std::nullopt;
      }
      n = n * 10 + (text[i++] - '0');
    }
    // Each unit needs a number before it, and each number a unit after it: "h" and "10" both fail.
    // Units may come in any order and repeat, so "1m1m" is two minutes.
    if (i == start) return std::nullopt;
    const Unit* unit = nullptr;
    for (const auto& u : kUnits)
      if (text.substr(i, u.name.size()) == u.name) {
        unit = &u;
        break;
      }
    if (!unit) return std::nullopt;
    i += unit->name.size();
    // Checks total + n * ns by division, before anything can overflow: 2562047h is accepted,
    // 2562048h is too long.
    if (n > (std::numeric_limits<std::int64_t>::max() - total) / unit->ns) {
      if (too_long) *too_long = true;
      return std::nullopt;
    }
    total += n * unit->ns;
  }
  return std::chrono::nanoseconds(total);
}

Percent parse_percent(std::string_view text) {
  if (text == "unknown") return {true, std::nullopt};
  // Digits only, three at most: "007" is 7, while "101" passes here and fails the limit of 100.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
  auto v = parse_unsigned(text, 100);
  if (!v) return {};
  return {true, static_cast<int>(*v)};
}

namespace {
struct AcName {
  std::string_view name;
  std::uint8_t line;
};
// Read in both directions, so a new status needs just one entry here.
constexpr AcName kAcNames[] = {
    {"off", AC_LINE_OFFLINE}, {"on", AC_LINE_ONLINE}, {"backup", AC_LINE_BACKUP_POWER}, {"unknown", AC_LINE_UNKNOWN}};
}  // namespace

std::optional<std::uint8_t> parse_ac_line(std::string_view text) {
  for (const auto& a : kAcNames)
    if (a.name == text) return a.line;
  return std::nullopt;
}

std::string_view ac_line_name(std::uint8_t line) {
  for (const auto& a : kAcNames)
    if (a.line == line) return a.name;
  // For display only: parse_ac_line does not accept "other".
  return "other";
}

}  // namespace kp::emulator
