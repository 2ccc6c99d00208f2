/*
 * Holds a moment as whole seconds since 1970 in UTC and turns it into local calendar fields and
 * text. Local SYSTEMTIME fields come in through from_local and UTC file times through seconds_of;
 * local() goes the other way, and the getters, GetAsSystemTime and Format build on it. A failed
 * conversion gives a plain value, not an error: 0 seconds on the way in, a zeroed SYSTEMTIME on
 * the way out.
 */
#include "ce/afx/c_time.h"

#include <string>

namespace {

constexpr std::int64_t kEpochDifference = 11644473600LL;  // 1601 to 1970, in seconds
constexpr std::int64_t kTicksPerSecond = 10000000LL;

FILETIME filetime_of(std::int64_t seconds) {
  // A FILETIME counts 100-nanosecond ticks from 1601. For 0 seconds this is 11644473600 * 10000000
  // = 116444736000000000. The count is unsigned, so the time must not lie before 1601.
  const auto ticks = static_cast<std::uint64_t>((seconds + kEpochDifference) * kTicksPerSecond);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

std::int64_t seconds_of(const FILETIME& ft) {
  const std::uint64_t ticks = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // The division drops parts of a second: 15000000 ticks count as 1 second.
  return static_cast<std::int64_t>(ticks / kTicksPerSecond) - kEpochDifference;
}

std::int64_t from_local(const SYSTEMTIME& st) {
  FILETIME local{}, utc{};
  // Fields that form no date, such as month 13, give 0, the same value as the start of 1970 in
  // UTC.
  if (!SystemTimeToFileTime(&st, &local) || !LocalFileTimeToFileTime(&local, &utc)) return 0;
  return seconds_of(utc);
}

// Writes just the last two digits: 7 gives 07, 123 gives 23.
void two(CString& out, int v) {
  out.push_back(static_cast<char16_t>(u'0' + (v / 10) % 10));
  out.push_back(static_cast<char16_t>(u'0' + v % 10));
}

// The width is a minimum: 61 in width 3 becomes 061, and a longer number is kept whole.
void number(CString& out, int v, int width) {
  const std::string digits = std::to_string(v);
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out.push_back(u'0');
  out.append(digits.begin(), digits.end());
}

const char16_t* const kDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                   u"July",    u"August",   u"September", u"October", u"November", u"December"};

int day_of_year(const SYSTEMTIME& t) {
  static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
  // 1 March 2024 is 59 + 1, plus 1 for the leap day already past, so day 61; in 2023 it is day 60.
  return before[(t.wMonth - 1) % 12] + t.wDay + (leap && t.wMonth > 2 ? 1 : 0);
}

}  // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  time_ = from_local(st);
}

CTime::CTime(const SYSTEMTIME& local) : time_(from_local(local)) {}

CTime::CTime(const FILETIME& utc) : time_(seconds_of(utc)) {}

CTime CTime::GetCurrentTime() {
  SYSTEMTIME now{};
  // This clock is already in UTC, so the shift in from_local is not wanted.
  GetSystemTime(&now);
  FILETIME ft{};
  SystemTimeToFileTime(&now, &ft);
  return CTime(seconds_of(ft));
}

SYSTEMTIME CTime::local() const {
  const FILETIME utc = filetime_of(time_);
  FILETIME local_ft{};
  SYSTEMTIME st{};
  if (!FileTimeToLocalFileTime(&utc, &local_ft) || !FileTimeToSystemTime(&local_ft, &st)) return SYSTEMTIME{};
  return st;
}

int CTime::GetYear() const { return local().wYear; }
int CTime::GetMonth() const { return local().wMonth; }
int CTime::GetDay() const { return local().wDay; }
int CTime::GetHour() const { return local().wHour; }
int CTime::GetMinute() const { return local().wMinute; }
int CTime::GetSecond() const { return local().wSecond; }
// SYSTEMTIME has Sunday as 0; callers get Sunday as 1.
int CTime::GetDayOfWeek() const { return local().wDayOfWeek + 1; }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& out) const {
  out = local();
  // Year 0 marks the zeroed result of a failed local().
  return out.wYear != 0;
}

CString CTime::Format(LPCWSTR format) const {
  const SYSTEMTIME t = local();
  CString out;
  for (LPCWSTR p = format; p && *p; ++p) {
    // A % at the very end has no letter after it and is copied as text.
    if (*p != u'%' || !p[1]) {
      out.push_back(*p);
      continue;
    }
    switch (*++p) {
      case u'd': two(out, t.wDay); break;
      case u'm': two(out, t.wMonth); break;
      case u'Y': number(out, t.wYear, 4); break;
      case u'y': two(out, t.wYear % 100); break;
      case u'H': two(out, t.wHour); break;
      case u'M': two(out, t.wMinute); break;
      case u'S': two(out, t.wSecond); break;
      case u'j': number(out, day_of_year(t), 3); break;
      case u'A': out += kDays[t.wDayOfWeek % 7]; break;
      case u'a': out += CString(kDays[t.wDayOfWeek % 7]).substr(0, 3); break;
      // Adding 11 takes one off modulo 12 without going below zero: January is (1 + 11) % 12 = 0.
      case u'B': out += kMonths[(t.wMonth + 11) % 12]; break;
      case u'b': out += CString(kMonths[(t.wMonth + 11) % 12]).substr(0, 3); break;
      case u'%': out.push_back(u'%'); break;
      // An unknown letter keeps its %, so %Q comes out as %Q.
      default:
        out.push_back(u'%');
        out.push_back(*p);
        break;
    }
  }
  return out;
}
