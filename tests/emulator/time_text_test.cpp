/*
 * Checks the conversion between ISO 8601 text and 64-bit UTC tick counts in both directions.
 * Expected values are built from calendar fields through the kernel's own conversion, and zone
 * offsets are given in minutes east of UTC.
 */
#include <gtest/gtest.h>

#include "kernel/time_convert.h"
#include "time_text.h"

namespace kp::emulator {
namespace {

// Gives the ticks for a UTC date and time. The result of to_ticks is dereferenced unchecked, so
// the fields must form a real date.
std::uint64_t utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(mo);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(h);
  st.wMinute = static_cast<WORD>(mi);
  st.wSecond = static_cast<WORD>(s);
  st.wMilliseconds = static_cast<WORD>(ms);
  return *kernel::to_ticks(st);
}

TEST(IsoTime, ParsesZonesAndLocalTime) {
  const int local = 120;  // the device's zone is UTC+2
  // An offset in the text is subtracted and wins over local: 14:30 at +02:00 and 10:30 at -0200
  // are both 12:30 UTC. Only text without a zone uses the 120 minutes.
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {"2024-05-01T12:30:00Z", utc(2024, 5, 1, 12, 30, 0)},
      {"2024-05-01T12:30Z", utc(2024, 5, 1, 12, 30, 0)},
      {"2024-05-01 12:30:00.250Z", utc(2024, 5, 1, 12, 30, 0, 250)},
      {"2024-05-01T14:30:00+02:00", utc(2024, 5, 1, 12, 30, 0)},
      {"2024-05-01T10:30:00-0200", utc(2024, 5, 1, 12, 30, 0)},
      {"2024-05-01T13:30:00+01", utc(2024, 5, 1, 12, 30, 0)},
      {"2024-05-01T14:30:00", utc(2024, 5, 1, 12, 30, 0)},  // local
      {"2024-02-29T00:00:00Z", utc(2024, 2, 29, 0, 0, 0)},
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"2024-13-01T00:00:00Z", std::nullopt},
      {"2024-05-01T24:00:00Z", std::nullopt},
      {"2024-05-01", std::nullopt},
      {"2024-05-01T12:30:00ZZ", std::nullopt},
      {"2024-05-01T12:30:00+25:00", std::nullopt},
      {"2024-05-01T12:30:00.Z", std::nullopt},
      {"yesterday", std::nullopt}};
  for (const auto& [text, want] : cases) EXPECT_EQ(parse_iso_time(text, local), want) << text;
}

TEST(IsoTime, FormatsUtcAndLocalAndReadsItsOwnOutput) {
  const std::uint64_t t = utc(2024, 12, 31, 23, 30, 5, 7);
  EXPECT_EQ(format_iso_time(t, 90, true), "2024-12-31T23:30:05.007Z");
  // Ninety minutes after 23:30 on 31 December is 01:00 on 1 January, so the offset must carry into
  // day, month and year.
  EXPECT_EQ(format_iso_time(t, 90, false), "2025-01-01T01:00:05.007+01:30");
  EXPECT_EQ(format_iso_time(t, -300, false), "2024-12-31T18:30:05.007-05:00");
  // Parsing gets a local offset of 0, so for 90 and -300 the ticks come back only if the written
  // offset is read.
  for (int offset : {0, 90, -300})
    EXPECT_EQ(parse_iso_time(format_iso_time(t, offset, false), 0), t) << offset;
}

}  // namespace
}  // namespace kp::emulator
