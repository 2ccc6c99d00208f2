// CTime: a moment in time, kept as seconds since 1 January 1970 UTC; its
// parts (year, month, ... second) are those of the device's local time.
#pragma once

#include <cstdint>

#include "ce/afx/c_string.h"
#include "ce/kernel.h"

class CTime {
 public:
  CTime() = default;
  explicit CTime(std::int64_t seconds) : time_(seconds) {}
  // A local date and time.
  CTime(int year, int month, int day, int hour, int minute, int second);
  explicit CTime(const SYSTEMTIME& local);
  explicit CTime(const FILETIME& utc);

  static CTime GetCurrentTime();

  std::int64_t GetTime() const { return time_; }
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday
  // Local time.
  BOOL GetAsSystemTime(SYSTEMTIME& out) const;
  // %d %m %Y %y %H %M %S %j %% and %a %A %b %B (English names); anything
  // else is copied.
  CString Format(LPCWSTR format) const;

  std::int64_t operator-(const CTime& other) const { return time_ - other.time_; }
  bool operator==(const CTime& o) const { return time_ == o.time_; }
  bool operator<(const CTime& o) const { return time_ < o.time_; }

 private:
  SYSTEMTIME local() const;
  std::int64_t time_ = 0;
};
