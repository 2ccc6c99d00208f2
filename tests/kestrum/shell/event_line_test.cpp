/*
 * Checks the text of one event log line and the table of event codes behind it. A line has five
 * quoted fields: device, code, date, time and the event's text, to which some codes append the
 * detail and others the item. The time is passed in, so these tests need no device. The table test
 * walks a range of codes and compares both the known and the unknown ones.
 */
#include <gtest/gtest.h>

#include "base/text.h"
#include "shell/event_code.h"
#include "shell/event_line.h"

namespace {

TEST(EventLineTest, FiveQuotedFieldsWithTheCodesTextAndItsAppendix) {
  const SYSTEMTIME t = {2024, 3, 5, 15, 9, 5, 7, 123};
  struct Case {
    int code;
    std::u16string detail;
    std::u16string item;
    std::u16string line;
  };
  // The code picks the appendix: 41 takes the detail and gives "Soft Reset:3", 5 takes the item
  // and gives "Run Application Calculator", and 1 and 44 take neither. A code without an entry,
  // such as 7, 99 or -41, still gives a full line with device, date and time, but its code and
  // text fields are empty.
  const Case cases[] = {
      {1, u"", u"", u"\"PPC-7\",\"1\",\"2024/03/15\",\"09:05:07\",\"StartUp Kestrum\"\n"},
      {1, u"ignored", u"ignored", u"\"PPC-7\",\"1\",\"2024/03/15\",\"09:05:07\",\"StartUp Kestrum\"\n"},
      {41, u"3", u"Calc", u"\"PPC-7\",\"41\",\"2024/03/15\",\"09:05:07\",\"Soft Reset:3\"\n"},
      {30, u"Kestrum.exe", u"", u"\"PPC-7\",\"30\",\"2024/03/15\",\"09:05:07\",\"Update Kestrum.exe\"\n"},
      {31, u"x", u"", u"\"PPC-7\",\"31\",\"2024/03/15\",\"09:05:07\",\"Terminate x\"\n"},
      {5, u"ignored", u"Calculator", u"\"PPC-7\",\"5\",\"2024/03/15\",\"09:05:07\",\"Run Application Calculator\"\n"},
      {36, u"", u"Pocket Word", u"\"PPC-7\",\"36\",\"2024/03/15\",\"09:05:07\",\"Kill Application Pocket Word\"\n"},
      {4, u"", u"", u"\"PPC-7\",\"4\",\"2024/03/15\",\"09:05:07\",\"Wrong PassWord Quit Kestrum\"\n"},
      {44, u"d", u"i", u"\"PPC-7\",\"44\",\"2024/03/15\",\"09:05:07\",\"File Explorer \"\n"},
      {7, u"d", u"i", u"\"PPC-7\",\"\",\"2024/03/15\",\"09:05:07\",\"\"\n"},
      {99, u"d", u"i", u"\"PPC-7\",\"\",\"2024/03/15\",\"09:05:07\",\"\"\n"},
      {0, u"", u"", u"\"PPC-7\",\"\",\"2024/03/15\",\"09:05:07\",\"\"\n"},
      {-41, u"", u"", u"\"PPC-7\",\"\",\"2024/03/15\",\"09:05:07\",\"\"\n"},
      {30, u"a, \"b\"", u"", u"\"PPC-7\",\"30\",\"2024/03/15\",\"09:05:07\",\"Update a, \"b\"\"\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatEventLine(u"PPC-7", c.code, t, c.detail, c.item), c.line)
        << "code " << c.code << ": " << kp::text::to_utf8(FormatEventLine(u"PPC-7", c.code, t, c.detail, c.item));
  }
}

TEST(EventLineTest, DateAndTimeArePaddedAndTheYearIsWrittenWhole) {
  struct Case {
    SYSTEMTIME t;
    std::u16string fields;
  };
  const Case cases[] = {
      {{2024, 12, 0, 31, 23, 59, 58, 0}, u"\"2024/12/31\",\"23:59:58\""},
      {{2003, 1, 0, 1, 0, 0, 0, 0}, u"\"2003/01/01\",\"00:00:00\""},
      {{999, 7, 0, 4, 5, 6, 7, 0}, u"\"999/07/04\",\"05:06:07\""},
  };
  for (const auto& c : cases) {
    // Code 2 has no appendix and the device name is empty, so only the date and time differ
    // between the cases.
    const std::u16string line = FormatEventLine(u"", 2, c.t, u"", u"");
    EXPECT_EQ(line, u"\"\",\"2\"," + c.fields + u",\"Quit Kestrum\"\n");
  }
}

TEST(EventLineTest, EveryCodeOfTheTableHasItsText) {
  struct Case {
    int code;
    std::u16string_view text;
  };
  const Case table[] = {
      {1, u"StartUp Kestrum"}, {2, u"Quit Kestrum"}, {3, u"Suspend PPC Kestrum"},
      {4, u"Wrong PassWord Quit Kestrum"}, {5, u"Run Application "}, {6, u"TimeChange"}, {8, u"AcPowerOn"},
      {9, u"AcPowerOff"}, {16, u"Wakeup"}, {30, u"Update "}, {31, u"Terminate "}, {32, u"Option Configuration"},
      {33, u"Network Connection Begin"}, {34, u"Network Connection Interrupt"}, {35, u"Network Connection End"},
      {36, u"Kill Application "}, {37, u"Config Applications "}, {38, u"IP Config"}, {39, u"Changed PassWord"},
      {40, u"Hard Reset"}, {41, u"Soft Reset:"}, {42, u"Config HardButtons Applications "},
      {43, u"Settings Control Panel "}, {44, u"File Explorer "},
  };
  int known = 0;
  // Runs one past the table at both ends, so -1, 0 and 45 are checked as unknown along with gaps
  // such as 7 and 10 to 15.
  for (int code = -1; code <= 45; ++code) {
    const EventInfo info = EventInfoOf(code);
    if (info.known) ++known;
    // Stays null for a code that the table lacks, and such a code must then be reported as
    // unknown.
    const Case* want = nullptr;
    for (const auto& c : table)
      if (c.code == code) want = &c;
    EXPECT_EQ(info.known, want != nullptr) << code;
    if (want) {
      EXPECT_EQ(info.text, want->text) << code;
    }
  }
  // A code added within the range to both the table here and the shell's own still fails until
  // this count is raised too.
  EXPECT_EQ(known, 24);
}

}  // namespace
