/*
 * Runs the command-line parser over one small syntax and checks either the exact error text or the
 * words and option values it hands back, then does the same for the parser of device key names. A
 * parse returns a variant that holds an error string or the parsed arguments, so a test settles
 * which one it has before reading it. The last tests feed the result's own word list to the parser
 * again and expect the same arguments.
 */
#include <gtest/gtest.h>

#include "arguments.h"
#include "device_keys.h"

namespace kp::emulator {
namespace {

// After the name, the first true means the option takes a value and the second that it may be
// repeated. The cases also use --image and --help, which the parser accepts without an entry here.
const Syntax kSyntax{.options = {{"--json"}, {"--seed", true}, {"--forward", true, true}},
                    .min_positional = 1,
                    .max_positional = 2};

struct ParseCase {
  std::vector<std::string> words;
  std::string error;  // empty: parses
  std::vector<std::string> positional;
};

// GoogleTest finds this by argument-dependent lookup and prints the words of a failing case
// instead of its raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << "[";
  for (const auto& w : c.words) *os << " " << w;
  *os << " ]";
}

class ArgumentsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ArgumentsParse, AcceptsOrRejects) {
  const auto& c = GetParam();
  auto r = Arguments::parse(kSyntax, c.words);
  // An expected error is compared whole, so a change of wording in the parser fails here. The
  // return keeps the checks for a good parse from reading the wrong alternative.
  if (!c.error.empty()) {
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_EQ(std::get<std::string>(r), c.error);
    return;
  }
  // The message is evaluated only when the assertion fails, and then the variant does hold the
  // string, so std::get cannot throw.
  ASSERT_TRUE(std::holds_alternative<Arguments>(r)) << std::get<std::string>(r);
  EXPECT_EQ(std::get<Arguments>(r).positional(), c.positional);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentsParse,
    ::testing::Values(ParseCase{{"a"}, "", {"a"}},                              //
                      ParseCase{{"a", "--json", "b"}, "", {"a", "b"}},          // options between words
                      ParseCase{{"-5", "10"}, "", {"-5", "10"}},                // negative numbers are words
                      ParseCase{{"a", "--", "--json"}, "", {"a", "--json"}},    // -- ends options
                      ParseCase{{}, "missing arguments", {}},                   //
                      ParseCase{{"a", "b", "c"}, "too many arguments", {}},     //
                      ParseCase{{"a", "--bogus"}, "unknown option --bogus", {}},
                      ParseCase{{"a", "--seed"}, "option --seed needs a value", {}},
                      ParseCase{{"a", "--json=1"}, "option --json takes no value", {}},
                      ParseCase{{"a", "--seed", "1", "--seed", "2"}, "option --seed given twice", {}},
                      ParseCase{{"a", "--image"}, "option --image needs a value", {}}));

TEST(Arguments, ValuesInBothSpellingsAndRepeats) {
  const std::vector<std::string> words = {"x", "--seed=7", "--forward", "1.2.3.4:5=6", "--forward=7.8.9.1:2=3",
                                          "--image", "/img"};
  auto r = Arguments::parse(kSyntax, words);
  ASSERT_TRUE(std::holds_alternative<Arguments>(r));
  const auto& a = std::get<Arguments>(r);
  EXPECT_EQ(a.value("--seed"), "7");
  EXPECT_EQ(a.values("--forward"), (std::vector<std::string>{"1.2.3.4:5=6", "7.8.9.1:2=3"}));
  EXPECT_EQ(a.value("--image"), "/img");
  EXPECT_FALSE(a.flag("--json"));
}

// The syntax asks for at least one word and none is given, yet the parse succeeds because help was
// asked for.
TEST(Arguments, HelpWinsOverMissingWords) {
  auto r = Arguments::parse(kSyntax, std::vector<std::string>{"--help"});
  ASSERT_TRUE(std::holds_alternative<Arguments>(r));
  EXPECT_TRUE(std::get<Arguments>(r).help());
}

TEST(DeviceKeys, NamesAndHexCodes) {
  // A code of -1 marks a name that must be refused. The hex cases show the edges: 0xFE is
  // accepted, 0x00 and 0xFF are not, and names are matched by case although the 0X prefix is not.
  const std::pair<const char*, int> cases[] = {
      {"app1", 0xC1}, {"app6", 0xC6}, {"up", 0x26},   {"down", 0x28},  {"left", 0x25},  {"right", 0x27},
      {"action", 0x0D}, {"enter", 0x0D}, {"escape", 0x1B}, {"power", 0xDF}, {"0x41", 0x41}, {"0XfE", 0xFE},
      {"app7", -1},   {"0x", -1},     {"0x00", -1},   {"0xFF", -1},    {"0x1g", -1},    {"APP1", -1},
      {"", -1}};
  for (auto [name, want] : cases) {
    auto got = DeviceKeys::parse(name);
    if (want < 0) {
      EXPECT_FALSE(got) << name;
    } else {
      EXPECT_EQ(got, std::optional<std::uint8_t>(static_cast<std::uint8_t>(want))) << name;
    }
  }
}

}  // namespace
}  // namespace kp::emulator

namespace kp::emulator {
namespace {

TEST(Arguments, WordsParseBackToTheSameArguments) {
  // Awkward on purpose: -x is a plain word, --odd is the value of --seed, and the second --json is
  // a word because it follows the bare dashes. words() has to keep that last distinction or the
  // second parse would see the flag twice.
  const std::vector<std::string> given = {"--json", "-x", "--seed", "--odd", "--forward=1", "--forward", "2", "--",
                                          "--json"};
  auto first = Arguments::parse(kSyntax, given);
  ASSERT_TRUE(std::holds_alternative<Arguments>(first)) << std::get<std::string>(first);
  const Arguments& a = std::get<Arguments>(first);
  auto again = Arguments::parse(kSyntax, a.words());
  ASSERT_TRUE(std::holds_alternative<Arguments>(again)) << std::get<std::string>(again);
  const Arguments& b = std::get<Arguments>(again);
  EXPECT_EQ(b.positional(), (std::vector<std::string>{"-x", "--json"}));
  EXPECT_EQ(b.value("--seed"), "--odd");
  EXPECT_EQ(b.values("--forward"), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(b.flag("--json"));
  EXPECT_FALSE(b.help());
}

// An empty value must come back as a given but empty one; if words() dropped it, --seed would lack
// its value in the second parse.
TEST(Arguments, AnEmptyValueSurvivesTheRoundTrip) {
  auto first = Arguments::parse(kSyntax, std::vector<std::string>{"a", "--seed", ""});
  ASSERT_TRUE(std::holds_alternative<Arguments>(first));
  auto again = Arguments::parse(kSyntax, std::get<Arguments>(first).words());
  ASSERT_TRUE(std::holds_alternative<Arguments>(again));
  EXPECT_EQ(std::get<Arguments>(again).value("--seed"), "");
}

}  // namespace
}  // namespace kp::emulator
