// What a notification's HTML shows: its text and its cmd buttons.
#include <gtest/gtest.h>

#include "base/text.h"
#include "pocketpc/notification_html.h"

namespace {

using kp::pocketpc::NotificationButton;
using kp::pocketpc::parse_notification_html;

// Feeds HTML strings to parse_notification_html and compares the two things it returns, the plain
// text and the list of buttons, each an id with a label. No device is needed. This test takes a
// whole page; the two after it are tables that vary the text and the buttons separately.
TEST(NotificationHtml, TheUpdateCountdown) {
  const std::u16string html =
      u"<html><body><ahref=\"cmd:11\"></a><p><form method=\"POST\" action=><p>"
      u"95 Seconds\r\nTo be Updated."
      u"</p><p align=right><input type=button name='cmd:10' value='Ok'> "
      u"<input type=button name='cmd:11' value='Cancel'></p></body></html>";
  const auto c = parse_notification_html(html);
  EXPECT_EQ(kp::text::to_utf8(c.text), "95 Seconds To be Updated.");
  // The malformed ahref tag names cmd:11 too, but only the two input tags count as buttons.
  EXPECT_EQ(c.buttons, (std::vector<NotificationButton>{{10, u"Ok"}, {11, u"Cancel"}}));
}

TEST(NotificationHtml, TextWithoutTags) {
  struct Case {
    const char16_t* html;
    const char* text;
  };
  // White space collapses to one space and is trimmed at the ends, while p and br break the line.
  // &#65; gives A and &#x42; gives B, but an unknown entity or a lone ampersand stays as written.
  // A > inside a quoted attribute does not end the tag, and a tag that is never closed is dropped.
  const Case cases[] = {
      {u"<HTML><BODY>\r\n\"\\My Documents\\update\\app.exe\".\r\n\r\n \r\n</body></html>",
       "\"\\My Documents\\update\\app.exe\"."},
      {u"<p>one</p><p>two</p>", "one\ntwo"},
      {u"a<br>b<BR/>c", "a\nb\nc"},
      {u"  lots   of\t\tspace  ", "lots of space"},
      {u"5 &lt; 6 &amp;&amp; 7 &gt; 2 &quot;q&quot; &#65;&#x42; &bogus; &", "5 < 6 && 7 > 2 \"q\" AB &bogus; &"},
      {u"<b>bold</b> and <i>italic</i>", "bold and italic"},
      {u"<script>var x = '<p>';</script>shown<style>p{}</style>", "shown"},
      {u"<a title='x > y'>link</a>", "link"},
      {u"unclosed <tag", "unclosed"},
      {u"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.html));
    EXPECT_EQ(kp::text::to_utf8(parse_notification_html(c.html).text), c.text);
  }
}

TEST(NotificationHtml, ButtonsNeedTypeButtonAndACommandName) {
  struct Case {
    const char16_t* html;
    std::vector<NotificationButton> buttons;
  };
  // Names, the type and the cmd: prefix match in either case, and a missing value gives an empty
  // label. The id has to be a whole number that fits 16 bits: 7 passes, while an empty id, 1x and
  // 70000 (above 65535) give no button.
  const Case cases[] = {
      {u"<INPUT VALUE=\"Yes\" NAME=\"CMD:7\" TYPE=\"BUTTON\">", {{7, u"Yes"}}},
      {u"<input type=button name=cmd:3 value=Go>", {{3, u"Go"}}},
      {u"<input type=button name='cmd:4' value='Two words'>", {{4, u"Two words"}}},
      {u"<input type=button name='cmd:5'>", {{5, u""}}},
      {u"<input type=submit name='cmd:10' value='Ok'>", {}},
      {u"<input type=button name='ok' value='Ok'>", {}},
      {u"<input type=button name='cmd:' value='Ok'>", {}},
      {u"<input type=button name='cmd:70000' value='Ok'>", {}},
      {u"<input type=button name='cmd:1x' value='Ok'>", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.html));
    EXPECT_EQ(parse_notification_html(c.html).buttons, c.buttons);
  }
}

}  // namespace
