/*
 * Checks the functions that turn a command's words into durations, whole numbers, percentages and
 * power line states. Each table pairs a text with the value it must give, or with no value where
 * it must be refused, and a loop runs the rows with the text as the failure message. No device is
 * started, so the rows do not depend on each other.
 */
#include <gtest/gtest.h>

#include "ce/power.h"
#include "words.h"

namespace kp::emulator {
namespace {

using namespace std::chrono_literals;

TEST(Duration, Table) {
  // Parts add up: 1m500ms is 60000 + 500 = 60500ms. The last row's count fits 64 bits, but not
  // once it is turned into nanoseconds.
  const std::pair<const char*, std::optional<std::chrono::nanoseconds>> cases[] = {
      {"500ms", 500ms}, {"10s", 10s},  {"2m", 2min},       {"1h", 1h},     {"1h30m", 90min},
      {"0s", 0s},       {"250us", 250us}, {"7ns", 7ns},    {"1m500ms", 60500ms},
      {"", std::nullopt}, {"10", std::nullopt}, {"s", std::nullopt}, {"-1s", std::nullopt},
      {"1.5s", std::nullopt}, {"10 s", std::nullopt}, {"3d", std::nullopt},
      {"99999999999999999999s", std::nullopt}, {"9223372036854775807h", std::nullopt}};
  for (const auto& [text, want] : cases) EXPECT_EQ(parse_duration(text), want) << text;
}

TEST(Words, NumbersPercentagesAndAcLines) {
  const std::pair<const char*, std::optional<int>> ints[] = {
      {"0", 0}, {"239", 239}, {"-5", -5}, {"1000000", 1000000}, {"1000001", std::nullopt},
      {"-", std::nullopt}, {"", std::nullopt}, {"1e3", std::nullopt}, {"0x10", std::nullopt}, {"+1", std::nullopt}};
  for (const auto& [text, want] : ints) EXPECT_EQ(parse_int(text), want) << text;

  // The limit is passed in and is inclusive; 4294967296 is UINT32_MAX + 1.
  const std::pair<const char*, std::optional<std::uint64_t>> unsigneds[] = {
      {"4096", 4096}, {"0x1000", 4096}, {"0X1f", 31}, {"0x", std::nullopt}, {"-1", std::nullopt},
      {"4294967296", std::nullopt}};
  for (const auto& [text, want] : unsigneds) EXPECT_EQ(parse_unsigned(text, UINT32_MAX), want) << text;

  // Validity is apart from the value because "unknown" is accepted yet carries no number.
  struct PercentCase {
    const char* text;
    bool valid;
    std::optional<int> value;
  };
  const PercentCase percents[] = {{"0", true, 0},      {"100", true, 100}, {"unknown", true, std::nullopt},
                                  {"101", false, {}},  {"-1", false, {}},  {"50%", false, {}},
                                  {"0x10", false, {}}, {"", false, {}}};
  for (const auto& c : percents) {
    const Percent p = parse_percent(c.text);
    EXPECT_EQ(p.valid, c.valid) << c.text;
    EXPECT_EQ(p.value, c.value) << c.text;
  }

  for (auto [name, line] : {std::pair{"on", AC_LINE_ONLINE}, std::pair{"off", AC_LINE_OFFLINE},
                            std::pair{"backup", AC_LINE_BACKUP_POWER}, std::pair{"unknown", AC_LINE_UNKNOWN}}) {
    EXPECT_EQ(parse_ac_line(name), std::optional<std::uint8_t>(line)) << name;
    EXPECT_EQ(ac_line_name(static_cast<std::uint8_t>(line)), name);
  }
  EXPECT_FALSE(parse_ac_line("ON"));
}

}  // namespace
}  // namespace kp::emulator
