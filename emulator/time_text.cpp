/*
 * Converts between ISO 8601 text and FILETIME ticks by way of SYSTEMTIME, leaving the calendar
 * work to the kernel's conversions. parse_iso_time reads the date, hour and minute at fixed
 * positions, then walks an index over seconds, fraction and zone, and subtracts the offset to get
 * UTC. format_iso_time adds the offset back. Offsets are minutes east of UTC in both directions.
 */
#include "time_text.h"

#include <cstdio>

#include "kernel/time_convert.h"

namespace kp::emulator {

namespace {

// Needs exactly n decimal digits at pos. A range past the end fails before anything is read, so
// callers may probe short text; after a failure out may hold a partial value.
bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<std::uint64_t> parse_iso_time(std::string_view s, std::int32_t local_offset_minutes) {
  SYSTEMTIME st{};
  int y, mo, d, h, mi, sec = 0, ms = 0;
  // "2024-05-01T12:30" is 16 characters, so the size check has to come before the direct looks at
  // s[4] to s[13].
  if (!digits(s, 0, 4, y) || s.size() < 16 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
      !digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(s, 11, 2, h) ||
      s[13] != ':' || !digits(s, 14, 2, mi))
    return std::nullopt;
  std::size_t i = 16;
  if (i < s.size() && s[i] == ':') {
    if (!digits(s, i + 1, 2, sec)) return std::nullopt;
    i += 3;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
      ++i;
      int scale = 100, n = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // .5 gives 5 * 100 = 500 ms; in .1239 the scale has dropped to 0 by the fourth digit,
        // which leaves 123.
        ms += (s[i++] - '0') * scale;
        scale /= 10;
        ++n;
      }
      if (n == 0) return std::nullopt;
    }
  }
  std::int64_t offset = local_offset_minutes;
  if (i < s.size()) {
    if ((s[i] == 'Z' || s[i] == 'z') && i + 1 == s.size()) {
      offset = 0;
    } else if (s[i] == '+' || s[i] == '-') {
      int oh, om;
      const std::size_t rest = s.size() - i - 1;
      if (rest == 5 && digits(s, i + 1, 2, oh) && s[i + 3] == ':' && digits(s, i + 4, 2, om)) {
      } else if (rest == 4 && digits(s, i + 1, 2, oh) && digits(s, i + 3, 2, om)) {
      } else if (rest == 2 && digits(s, i + 1, 2, oh)) {
        om = 0;
      } else {
        return std::nullopt;
      }
      if (oh > 23 || om > 59) return std::nullopt;
      offset = (s[i] == '-' ? -1 : 1) * (oh * 60 + om);
    } else {
      return std::nullopt;
    }
  }
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(mo);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(h);
  st.wMinute = static_cast<WORD>(mi);
  st.wSecond = static_cast<WORD>(sec);
  st.wMilliseconds = static_cast<WORD>(ms);
  auto ticks = kernel::to_ticks(st);
  if (!ticks) return std::nullopt;
  // 14:30 at +02:00 loses 120 minutes and becomes 12:30 UTC. Near the start of the tick range the
  // result can fall below zero, hence the signed arithmetic and the check.
  const std::int64_t utc = static_cast<std::int64_t>(*ticks) - offset * 60 * kernel::kTicksPerSecond;
  if (utc < 0) return std::nullopt;
  return static_cast<std::uint64_t>(utc);
}

std::string format_iso_time(std::uint64_t utc_ticks, std::int32_t offset_minutes, bool utc) {
  const std::int64_t shift = utc ? 0 : static_cast<std::int64_t>(offset_minutes) * 60 * kernel::kTicksPerSecond;
  auto st = kernel::from_ticks(static_cast<std::uint64_t>(static_cast<std::int64_t>(utc_ticks) + shift));
  if (!st) return "invalid";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", st->wYear, st->wMonth, st->wDay, st->wHour,
                st->wMinute, st->wSecond, st->wMilliseconds);
  std::string out = buf;
  if (utc) return out + "Z";
  // The sign is printed separately, so -90 splits into 1 and 30 and reads -01:30.
  const int m = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset_minutes < 0 ? '-' : '+', m / 60, m % 60);
  return out + buf;
}

std::string format_device_seconds(std::int64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3fs", static_cast<double>(ns) / 1e9);
  return b;
}

}  // namespace kp::emulator
