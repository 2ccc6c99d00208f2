/*
 * Checks how shortcut text is parsed into a target and arguments, and how it is formatted back. A
 * table drives the parser through quoted, unquoted, miscounted, UTF-16 and refused inputs, and a
 * second test compares the formatter's output with literal text and feeds it back to the parser.
 */
#include "rom/shell/shortcut.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using kp::rom::Shortcut;

struct Case {
  // A std::string, so the zero bytes of UTF-16 text stay in the input.
  std::string bytes;
  const char* target;  // null: refused
  const char* arguments;
};

// Low byte first: '#' (0x23) becomes 23 00. Without the mark, the parser has only the bytes to
// tell the encoding by.
std::string utf16le(std::u16string_view s, bool bom) {
  std::string out = bom ? std::string("\xFF\xFE") : std::string();
  for (char16_t c : s) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

TEST(Shortcut, Parse) {
  const Case cases[] = {
      {"31#\"\\Storage Card\\kvo\\Kestrum.exe\"", "\\Storage Card\\kvo\\Kestrum.exe", ""},
      {"99#\"\\Windows\\calc.exe\"", "\\Windows\\calc.exe", ""},  // the count is not trusted
      {"#\"\\Windows\\pword.exe\" \\My Documents\\a.txt", "\\Windows\\pword.exe", "\\My Documents\\a.txt"},
      {"22#\\Windows\\fexplore.exe", "\\Windows\\fexplore.exe", ""},
      {"40#\\Program Files\\App\\app.exe -x 1\r\n", "\\Program Files\\App\\app.exe", "-x 1"},
      {"9#\\My Documents\\notes.txt", "\\My Documents\\notes.txt", ""},
      {"12#\"\\Windows\\unclosed.exe", "\\Windows\\unclosed.exe", ""},
      {"18#\"\\Windows\\caf\xE9.exe\"", "\\Windows\\caf\xC3\xA9.exe", ""},  // code-page text
      {utf16le(u"20#\"\\Windows\\calc.exe\"", true), "\\Windows\\calc.exe", ""},
      {utf16le(u"20#\"\\Windows\\calc.exe\"", false), "\\Windows\\calc.exe", ""},
      {"\\Windows\\calc.exe", nullptr, nullptr},
      {"5#", nullptr, nullptr},
      {"5#\"\"", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const auto s = Shortcut::parse(c.bytes);
    // Refused rows end here, since their null strings must not reach the comparisons below.
    if (!c.target) {
      EXPECT_FALSE(s) << c.bytes;
      continue;
    }
    // Stops the whole test, as reading an empty result below would be undefined.
    ASSERT_TRUE(s) << c.bytes;
    EXPECT_EQ(kp::text::to_utf8(s->target), c.target) << c.bytes;
    EXPECT_EQ(kp::text::to_utf8(s->arguments), c.arguments) << c.bytes;
  }
}

TEST(Shortcut, FormatCountsTheQuotedCommandAndRoundTrips) {
  const Shortcut s{u"\\Storage Card\\kvo\\Kestrum.exe", {}};
  // 29 characters of path and two quotes make 31.
  EXPECT_EQ(s.format(), "31#\"\\Storage Card\\kvo\\Kestrum.exe\"");
  const Shortcut with_args{u"\\Windows\\pword.exe", u"\\My Documents\\a.txt"};
  const auto back = Shortcut::parse(with_args.format());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->target, with_args.target);
  EXPECT_EQ(back->arguments, with_args.arguments);
  // The count covers the arguments too: 20 for the quoted target, a space and 19 make 40.
  EXPECT_TRUE(with_args.format().starts_with("40#"));
}

}  // namespace
