// Reading the card's start-up list and shortcut files.
#include <gtest/gtest.h>

#include "base/text.h"
#include "pocketpc/shortcut.h"
#include "power/startup_list.h"

namespace {

using kp::pocketpc::Shortcut;

// Checks how the text of a start-up list and of a shortcut file is split into targets and
// arguments, and how a shortcut is written back. Each result is rendered as "[target|arguments]"
// per entry, so one string comparison covers the split, the order and the number of entries; no
// entries give an empty string.
std::string show(const std::vector<Shortcut>& list) {
  std::string out;
  for (const auto& s : list) out += "[" + kp::text::to_utf8(s.target) + "|" + kp::text::to_utf8(s.arguments) + "]";
  return out;
}

TEST(StartupList, RunLinesInOrder) {
  struct Case {
    const char16_t* text;
    const char* expected;
  };
  // Only a quoted target can have arguments; an unquoted one takes the whole line, less the spaces
  // around it. Other words, a bare RUN and an unclosed quote yield no entry.
  const Case cases[] = {
      {u"RUN \"\\Storage Card\\kvo\\Kestrum.exe\"\n", "[\\Storage Card\\kvo\\Kestrum.exe|]"},
      {u"run \"\\a.exe\" -x y\r\nRun \"\\b.exe\"", "[\\a.exe|-x y][\\b.exe|]"},
      {u"  RUN   \\Storage Card\\my tool.exe  \n", "[\\Storage Card\\my tool.exe|]"},
      {u"RUN\"\\c.exe\"\n", "[\\c.exe|]"},
      {u"CAB \"\\x.cab\"\nRUNNER \"\\y.exe\"\nRUN\nRUN \"unclosed\n\n", ""},
      {u"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.text));
    EXPECT_EQ(show(kp::power::parse_startup_list(c.text)), c.expected);
  }
}

TEST(ShortcutFile, TargetAndArgumentsWhateverTheCount) {
  struct Case {
    const char16_t* text;
    const char* expected;  // empty: not a shortcut
  };
  // Unlike in the start-up list, an unquoted target ends at the first space. The count may be
  // wrong or absent, but "1x" is refused.
  const Case cases[] = {
      {u"31#\"\\Storage Card\\kvo\\Kestrum.exe\"", "[\\Storage Card\\kvo\\Kestrum.exe|]"},
      {u"5#\"\\Windows\\ctlpnl.exe\" cplmain.cpl,2", "[\\Windows\\ctlpnl.exe|cplmain.cpl,2]"},
      {u"18#\\Windows\\calc.exe\r\n", "[\\Windows\\calc.exe|]"},
      {u"#\\Windows\\calc.exe", "[\\Windows\\calc.exe|]"},
      {u"22#\\Windows\\pword.exe \\My Documents\\a.txt", "[\\Windows\\pword.exe|\\My Documents\\a.txt]"},
      {u"\\Windows\\calc.exe", ""},
      {u"1x#\\Windows\\calc.exe", ""},
      {u"12#", ""},
      {u"12#\"\\Windows\\calc.exe", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.text));
    auto s = Shortcut::parse(c.text);
    EXPECT_EQ(s ? show({*s}) : "", c.expected);
  }
}

TEST(ShortcutFile, FormatCountsTheCharactersAfterTheMark) {
  EXPECT_EQ(kp::text::to_utf8(Shortcut{u"\\Storage Card\\kvo\\Kestrum.exe", {}}.format()),
            "31#\"\\Storage Card\\kvo\\Kestrum.exe\"");
  // The target has 17 characters and " -x" adds 3, giving 20. Quotes, which count too, appear only
  // around a target with spaces.
  EXPECT_EQ(kp::text::to_utf8(Shortcut{u"\\Windows\\calc.exe", u"-x"}.format()), "20#\\Windows\\calc.exe -x");
  for (const auto& s : {Shortcut{u"\\a b\\c.exe", u"1 2"}, Shortcut{u"\\c.exe", {}}}) {
    auto back = Shortcut::parse(s.format());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->target, s.target);
    EXPECT_EQ(back->arguments, s.arguments);
  }
}

}  // namespace
