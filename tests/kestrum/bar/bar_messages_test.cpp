// How the bar takes the shell's state messages: a head "0" lets the next
// tick place and show the bar again, a tail of exactly "1" runs the activity
// indicator, and anything else stops it.
#include <gtest/gtest.h>

#include "bar/bar_fixture.h"
#include "resources/resource_ids.h"

namespace {

using std::chrono::milliseconds;

const std::initializer_list<int> kActivityIcons = {IDI_BAR_ACTIVITY_IDLE, 182, 183, 198, 196};

class BarMessagesTest : public ktest::BarFixture {};

// Right after start-up the task bar's place counts as applied, so the bar
// stays hidden behind another program until a message with the head "0".
TEST_F(BarMessagesTest, OnlyAHeadOfZeroLetsTheBarShowAgain) {
  without_shell_program();
  start_bar();
  start_app(u"Notes");
  for (const char16_t* text : {u"10", u"11", u"1", u"", u"x0", u" 0"}) {
    tell_bar(text);
    advance(milliseconds(500));
    EXPECT_FALSE(bar_visible()) << '"' << kp::text::to_utf8(text) << '"';
  }
  tell_bar(u"0");
  advance(milliseconds(500));
  EXPECT_TRUE(bar_visible());
  EXPECT_EQ(shown_icon(IDC_BAR_ACTIVITY, kActivityIcons), IDI_BAR_ACTIVITY_IDLE) << "a one-character text stops it";
}

TEST_F(BarMessagesTest, TheIndicatorRunsForATailOfExactlyOne) {
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  const struct {
    const char16_t* text;
    bool animates;
  } cases[] = {{u"11", true}, {u"01", true}, {u"x1", true}, {u"10", false}, {u"00", false},
               {u"1", false}, {u"", false},  {u"111", false}, {u"12", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.text));
    tell_bar(u"11");
    advance(milliseconds(500));
    ASSERT_NE(shown_icon(IDC_BAR_ACTIVITY, kActivityIcons), IDI_BAR_ACTIVITY_IDLE);
    tell_bar(c.text);
    if (!c.animates) {
      EXPECT_EQ(shown_icon(IDC_BAR_ACTIVITY, kActivityIcons), IDI_BAR_ACTIVITY_IDLE) << "at once";
    }
    advance(milliseconds(500));
    const int shown = shown_icon(IDC_BAR_ACTIVITY, kActivityIcons);
    EXPECT_TRUE(bar_visible());
    EXPECT_NE(shown, 0);
    EXPECT_EQ(shown != IDI_BAR_ACTIVITY_IDLE, c.animates);
  }
}

// A session reported while the shell is in front animates nothing until
// another program comes to the front: the first frame is the cycle's first.
TEST_F(BarMessagesTest, ASessionWhileTheShellIsInFrontWaitsForAnotherProgram) {
  start_shell();
  start_bar();
  tell_bar(u"01");
  advance(milliseconds(1500));
  EXPECT_FALSE(bar_visible());
  start_app(u"Notes");
  advance(milliseconds(500));
  ASSERT_TRUE(bar_visible());
  EXPECT_EQ(shown_icon(IDC_BAR_ACTIVITY, kActivityIcons), 182);
}

}  // namespace
