#include "rom/calc/calc_engine.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using kp::rom::CalcEngine;

// Types a sequence of keys and returns the display.
std::string run(const std::u16string& keys) {
  CalcEngine c;
  for (char16_t k : keys) EXPECT_TRUE(c.key(k)) << "key " << static_cast<int>(k);
  return kp::text::to_utf8(c.display());
}

struct Case {
  const char16_t* keys;
  const char* display;
};

TEST(CalcEngine, KeySequences) {
  const Case cases[] = {
      {u"12+30=", "42"},
      {u"", "0"},
      {u"007", "7"},
      {u"1.5*4=", "6"},
      {u"7/2=", "3.5"},
      {u"10-25=", "-15"},
      {u"12+3*2=", "30"},        // left to right, no precedence
      {u"2+3+", "5"},            // the running total shows at the next operator
      {u"5+-3=", "2"},           // a second operator replaces the first
      {u"2+3==", "8"},           // "=" repeats the last operation
      {u"5+=", "10"},            // the left operand stands in for the missing right one
      {u"12+30=5=", "35"},       // a new number after "=" keeps the operation
      {u"0.1+0.2=", "0.3"},      // shown to twelve digits
      {u"..5.5", "0.55"},        // one decimal point
      {u",5*2=", "1"},           // a comma is the point too
      {u"9/0=", "Error"},
      {u"9/0=3+4=", "7"},        // a digit after an error starts afresh
      {u"12+30=C", "0"},
      {u"123\b\b", "1"},
      {u"42=\b", "42"},          // a result is not edited
      {u"1234567890123456", "123456789012"},  // twelve digits at most
      {u"999999999999*999999999999=", "9.99999999998e+23"},
      {u"2x3=", "6"},
      {u"8/4\r", "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.keys), c.display) << kp::text::to_utf8(c.keys);
}

TEST(CalcEngine, ErrorIgnoresOperatorsUntilCleared) {
  CalcEngine c;
  for (char16_t k : std::u16string(u"1/0=")) c.key(k);
  ASSERT_TRUE(c.in_error());
  c.op(CalcEngine::Op::Add);
  c.equals();
  EXPECT_EQ(c.display(), u"Error");
  c.clear();
  EXPECT_FALSE(c.in_error());
  EXPECT_EQ(c.display(), u"0");
}

TEST(CalcEngine, NegateTogglesTheEntryAndCounts) {
  CalcEngine c;
  c.digit(5);
  c.negate();
  EXPECT_EQ(c.display(), u"-5");
  c.op(CalcEngine::Op::Multiply);
  c.digit(3);
  c.equals();
  EXPECT_EQ(c.display(), u"-15");
  c.clear();
  c.negate();  // zero has no sign
  EXPECT_EQ(c.display(), u"0");
}

TEST(CalcEngine, UnknownKeysAreRefused) {
  CalcEngine c;
  EXPECT_FALSE(c.key(u'q'));
  EXPECT_FALSE(c.key(u' '));
  EXPECT_EQ(c.display(), u"0");
}

}  // namespace
