/*
 * Renders a date and time as text by walking a picture from left to right. Format copies quoted
 * stretches and plain characters, and hands each run of one code letter to Field, which chooses by
 * letter and run length. Day, month and half-day names come from m_names, while weekday and day of
 * the year are worked out from the date, so wDayOfWeek is not read. The result is appended to the
 * caller's text and cut at kMaxOutput.
 */
#include "admin/date_formatter.h"

#include <cstdio>

namespace {

constexpr int kNameBufferChars = 128;
constexpr std::u16string_view kUnknownField = u"???";
constexpr std::u16string_view kCodeLetters = u"dMyqwhHmstg";

std::u16string Number(const char* format, int value) {
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  return std::u16string(buffer, buffer + (n > 0 ? n : 0));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The leap day counts only after February: 1 March 2024 gives 59 + 1 + 1 = 61. A month out of
// range is taken as January, which keeps the index inside the table.
int DayOfYear(const SYSTEMTIME& t) {
  static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int month = t.wMonth >= 1 && t.wMonth <= 12 ? t.wMonth : 1;
  return kDaysBefore[month - 1] + t.wDay + (month > 2 && IsLeapYear(t.wYear) ? 1 : 0);
}

// 0 = Sunday .. 6 = Saturday, from the date itself.
int Weekday(int year, int month, int day) {
  // January and February count with the year before, so that a leap day falls at the year's end.
  // For 1 March 2024: 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday.
  static constexpr int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kMonthOffset[(month - 1) % 12] + day) % 7;
}

}  // namespace

CDateFormatter::CDateFormatter()
    : m_names([](LCTYPE type) {
        WCHAR buffer[kNameBufferChars] = {};
        if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, type, buffer, kNameBufferChars) <= 0) return std::u16string();
        return std::u16string(buffer);
      }) {}

void CDateFormatter::Format(const SYSTEMTIME& time, std::u16string_view picture, std::u16string& out) const {
  std::u16string rendered;
  for (std::size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    // A quote without a partner runs to the end of the picture.
    if (c == u'\'') {
      const std::size_t close = picture.find(u'\'', i + 1);
      const std::size_t end = close == std::u16string_view::npos ? picture.size() : close;
      rendered.append(picture.substr(i + 1, end - i - 1));
      i = end == picture.size() ? end : end + 1;
    } else if (kCodeLetters.find(c) != std::u16string_view::npos) {
      std::size_t run = 1;
      while (i + run < picture.size() && picture[i + run] == c) ++run;
      rendered += Field(time, c, run);
      i += run;
    } else {
      rendered += c;
      ++i;
    }
  }
  // Text already at the limit gets nothing more; one of 250 characters takes at most 5.
  const std::size_t room = out.size() < kMaxOutput ? kMaxOutput - out.size() : 0;
  out.append(rendered, 0, room);
}

std::u16string CDateFormatter::Field(const SYSTEMTIME& t, char16_t letter, std::size_t length) const {
  const int month = t.wMonth;
  switch (letter) {
    case u'd':
      if (length == 1) return Number("%d", t.wDay);
      if (length == 2) return Number("%02d", t.wDay);
      if (length == 3 || length == 4) {
        // The locale's days begin with Monday.
        const int mondayFirst = (Weekday(t.wYear, month >= 1 && month <= 12 ? month : 1, t.wDay) + 6) % 7;
        // The seven day names have consecutive ids, so Monday adds 0 and Sunday 6.
        const LCTYPE first = length == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1;
        return m_names(first + static_cast<LCTYPE>(mondayFirst));
      }
      break;
    case u'M':
      if (length == 1) return Number("%d", month);
      if (length == 2) return Number("%02d", month);
      if ((length == 3 || length == 4) && month >= 1 && month <= 12) {
        const LCTYPE first = length == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1;
        return m_names(first + static_cast<LCTYPE>(month - 1));
      }
      break;
    case u'y':
      if (length == 1) return Number("%d", t.wYear);
      if (length == 2) return Number("%02d", t.wYear % 100);
      if (length == 4) return Number("%04d", t.wYear);
      break;
    case u'q':
      if (length == 1) return Number("%d", (month - 1) / 3 + 1);
      break;
    case u'w':
      if (length <= 2) {
        const int week = (DayOfYear(t) + Weekday(t.wYear, 1, 1) + 1) / 7 + 1;
        return Number(length == 1 ? "%d" : "%02d", week);
      }
      break;
    case u'h':
      if (length <= 2) return Number(length == 1 ? "%d" : "%02d", t.wHour > 12 ? t.wHour - 12 : t.wHour);
      break;
    case u'H':
      if (length <= 2) return Number(length == 1 ? "%d" : "%02d", t.wHour);
      break;
    case u'm':
      if (length <= 2) return Number(length == 1 ? "%d" : "%02d", t.wMinute);
      break;
    case u's':
      if (length <= 2) return Number(length == 1 ? "%d" : "%02d", t.wSecond);
      break;
    case u't':
      if (length <= 2) {
        const std::u16string mark = m_names(t.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359);
        return length == 1 ? mark.substr(0, 1) : mark;
      }
      break;
    case u'g':
      return {};
    default:
      break;
  }
  // Lengths without a form end here, such as "yyy" or "ddddd".
  return std::u16string(kUnknownField);
}
