/*
 * Checks that two flags become a text of two digits, the front flag first, with nonzero values
 * such as 7 and 2 both written as 1.
 */
#include <gtest/gtest.h>

#include "shell/bar_state_message.h"

namespace {

TEST(BarStateText, TheFrontFlagFirstThenTheSession) {
  struct Case {
    BOOL appInFront, sessionActive;
    std::u16string text;
  };
  const Case cases[] = {{FALSE, FALSE, u"00"}, {FALSE, TRUE, u"01"}, {TRUE, FALSE, u"10"}, {TRUE, TRUE, u"11"}};
  for (const auto& c : cases) EXPECT_EQ(BarStateText(c.appInFront, c.sessionActive), c.text);
  EXPECT_EQ(BarStateText(7, 2), u"11") << "any set flag counts as set";
}

}  // namespace
