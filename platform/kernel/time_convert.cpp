/*
 * Converts between calendar fields, Unix seconds and 64-bit counts of 100 ns since 1601, using
 * whole day numbers for the calendar part. The two civil helpers are inverses that count days from
 * 1970, and kEpochDays1601 shifts their result to the 1601 base. The calendar conversions return
 * nullopt for input out of range, while the Unix ones check nothing.
 */
#include "kernel/time_convert.h"

namespace kp::kernel {

namespace {

// Days between 1970-01-01 and the given civil date (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // January and February belong to the year before, which puts the leap day at the end of the
  // shifted year.
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is moved down by 399 to round toward the
  // earlier era.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from 1 March: 1 March gives 0 and 1 January gives 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing, so the last day of an era, 146096, gives year 399 and
  // not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool leap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(unsigned y, unsigned m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

// 1601-01-01 is this many days before 1970-01-01.
constexpr std::int64_t kEpochDays1601 = 134774;

}  // namespace

std::optional<std::uint64_t> to_ticks(const SYSTEMTIME& st) {
  // The month is tested before days_in_month() uses it as a table index. wDayOfWeek is ignored.
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > days_in_month(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
      st.wMilliseconds > 999)
    return std::nullopt;
  const std::int64_t days = days_from_civil(st.wYear, st.wMonth, st.wDay) + kEpochDays1601;
  const std::int64_t seconds = days * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
  return static_cast<std::uint64_t>(seconds * kTicksPerSecond + st.wMilliseconds * 10000);
}

std::optional<SYSTEMTIME> from_ticks(std::uint64_t ticks) {
  // A count with the top bit set would turn negative in the signed arithmetic below.
  if (ticks >= 0x8000000000000000ull) return std::nullopt;
  const auto t = static_cast<std::int64_t>(ticks);
  const std::int64_t days = t / kTicksPerDay;
  const std::int64_t rest = t % kTicksPerDay;
  std::int64_t y;
  unsigned m, d;
  civil_from_days(days - kEpochDays1601, y, m, d);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st.wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
  st.wMinute = static_cast<WORD>(rest / (60 * kTicksPerSecond) % 60);
  st.wSecond = static_cast<WORD>(rest / kTicksPerSecond % 60);
  st.wMilliseconds = static_cast<WORD>(rest / 10000 % 1000);
  return st;
}

std::uint64_t ticks_from_unix(std::int64_t seconds, std::int64_t nanoseconds) {
  return static_cast<std::uint64_t>((seconds + kEpochDays1601 * 86400) * kTicksPerSecond + nanoseconds / 100);
}

std::int64_t unix_from_ticks(std::uint64_t ticks) {
  // Part seconds are dropped.
  return static_cast<std::int64_t>(ticks / kTicksPerSecond) - kEpochDays1601 * 86400;
}

}  // namespace kp::kernel
