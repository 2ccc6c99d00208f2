/*
 * Checks how the words of the start command become a StartOptions value. The words pass through
 * two steps: Arguments::parse matches them against the syntax in the command table, then
 * StartOptions::from interprets the values. Either step can refuse, and the tests look at the
 * resulting fields or at the error text.
 */
#include <gtest/gtest.h>

#include "command_table.h"
#include "start_options.h"

namespace kp::emulator {
namespace {

TEST(StartOptions, ForwardRulesGoToLoopbackOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"192.0.2.10:8080=18080", true}, {"192.0.2.10:8080=127.0.0.1:18080", true},
      {"192.0.2.10:8080", false},      {"192.0.2.10:8080=10.0.0.1:80", false},
      {"192.0.2.10:0=80", false},      {"192.0.2.10:80=0", false},
      {"host:80=81", false},           {"1.2.3.4:80=65536", false}};
  const Command* start = CommandTable::standard().find("start");
  for (auto [text, ok] : cases) {
    auto a = Arguments::parse(start->syntax, std::vector<std::string>{"--forward", text, "--image", "/tmp/x"});
    ASSERT_TRUE(std::holds_alternative<Arguments>(a));
    std::string error;
    auto o = StartOptions::from(std::get<Arguments>(a), error);
    EXPECT_EQ(o.has_value(), ok) << text << ": " << error;
    if (o) {
      ASSERT_EQ(o->forwards.size(), 1u);
      EXPECT_EQ(o->forwards[0].loopback_port, 18080);
    }
  }
}

// Runs both steps and puts the failure text of either one into error. A failure returns default
// options, which look like a valid result, so callers must check error before they rely on the
// fields.
StartOptions parse_start(std::vector<std::string> words, std::string& error) {
  const Command* start = CommandTable::standard().find("start");
  auto a = Arguments::parse(start->syntax, words);
  if (auto* e = std::get_if<std::string>(&a)) {
    error = *e;
    return {};
  }
  auto o = StartOptions::from(std::get<Arguments>(a), error);
  return o ? *o : StartOptions{};
}

TEST(StartOptions, ReadsEveryOption) {
  std::string error;
  // The seed may be hexadecimal: 0x10 is read as 16. The time has its +02:00 taken off before it
  // is turned into 100 ns ticks since 1601.
  auto o = parse_start({"--image", "/tmp/x/img", "--sim", "--seed", "0x10", "--os", "5.1", "--screen", "landscape",
                        "--forward", "192.0.2.1:80=8080", "--detach", "--headless", "--time", "2024-05-01T12:30:00+02:00"},
                       error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.image.path(), "/tmp/x/img");
  EXPECT_EQ(o.image.name(), "img");
  EXPECT_EQ(o.device.mode, kernel::TimeMode::Simulated);
  EXPECT_EQ(o.device.seed, 16u);
  EXPECT_EQ(o.device.initial_wall_ticks, 133'590'330'000'000'000ull);  // 10:30 UTC
  EXPECT_EQ(o.device.version.major, 5u);
  EXPECT_EQ(o.device.version.minor, 1u);
  EXPECT_EQ(o.screen, Orientation::Landscape);
  ASSERT_EQ(o.forwards.size(), 1u);
  EXPECT_TRUE(o.detach);
  EXPECT_TRUE(o.headless);
}

TEST(StartOptions, DefaultsAreALiveDeviceOnTheDefaultImage) {
  ::setenv("XDG_DATA_HOME", "/tmp/kdevice-xdg", 1);
  std::string error;
  // XDG_DATA_HOME is set only around this call, so the default image path must be settled during
  // parsing. It is unset before the assertions, because a failing ASSERT leaves the test at once.
  auto o = parse_start({}, error);
  ::unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.image.path(), "/tmp/kdevice-xdg/kdevice/default");
  EXPECT_EQ(o.device.mode, kernel::TimeMode::Live);
  EXPECT_FALSE(o.detach);
  EXPECT_FALSE(o.screen);
}

TEST(StartOptions, RejectsBadValuesWithTheReason) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--os", "4.2"}, "--os takes"},
      {{"--os", "6.0"}, "--os takes"},
      {{"--seed", "-1"}, "--seed needs"},
      {{"--seed", "12x"}, "--seed needs"},
      {{"--time", "yesterday"}, "--time needs"},
      {{"--screen", "sideways"}, "--screen takes"},
      {{"--forward", "nowhere"}, "--forward takes"},
      {{"--image", ""}, "--image needs"},
      {{"extra"}, "too many arguments"}};
  for (const auto& [words, want] : cases) {
    std::string error;
    parse_start(words, error);
    EXPECT_NE(error.find(want), std::string::npos) << words[0] << ": " << error;
  }
}

}  // namespace
}  // namespace kp::emulator
