/*
 * Checks how CDateFormatter turns a date and a picture such as "dd/MM/yyyy" into text. Render
 * hands the formatter a source of locale names, converts the picture from UTF-8 and returns the
 * result as UTF-8, so the tables can use plain strings. The tests go through the letters at each
 * length, the edges of the calendar and the limit on the output. No device is started.
 */
#include <gtest/gtest.h>

#include <map>

#include "admin/date_formatter.h"
#include "base/text.h"

namespace {

// An English locale's names, as the device's system locale gives them.
std::u16string EnglishName(LCTYPE type) {
  // The locale constants count days from Monday and months from January, so +4 is Friday, +6
  // Sunday and +2 March. Only names the tests need are listed; a request for another one shows up
  // as "<unknown name>" in the result.
  static const std::map<LCTYPE, std::u16string> names = {
      {LOCALE_SDAYNAME1 + 4, u"Friday"}, {LOCALE_SABBREVDAYNAME1 + 4, u"Fri"},
      {LOCALE_SDAYNAME1 + 6, u"Sunday"}, {LOCALE_SABBREVDAYNAME1 + 6, u"Sun"},
      {LOCALE_SMONTHNAME1 + 2, u"March"}, {LOCALE_SABBREVMONTHNAME1 + 2, u"Mar"},
      {LOCALE_SMONTHNAME12, u"December"}, {LOCALE_SABBREVMONTHNAME12, u"Dec"},
      {LOCALE_S1159, u"AM"},              {LOCALE_S2359, u"PM"},
  };
  const auto it = names.find(type);
  return it == names.end() ? u"<unknown name>" : it->second;
}

// The day of the week stays 0, which would mean Sunday. The formatter has to work it out from the
// date for Friday to appear.
SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  return t;
}

// `out` is a copy that may already hold text, which lets a test see what is appended to it.
std::string Render(const SYSTEMTIME& t, const char* picture, std::u16string out = {}) {
  CDateFormatter(EnglishName).Format(t, kp::text::from_utf8(picture), out);
  return kp::text::to_utf8(out);
}

TEST(DateFormatter, EveryLetterAtEveryLength) {
  // Friday 5 March 2004 (a leap year), 14:07:09.
  const SYSTEMTIME friday = At(2004, 3, 5, 14, 7, 9);
  struct Case {
    const char* picture;
    const char* text;
  };
  const Case cases[] = {
      {"dd/MM/yyyy", "05/03/2004"},
      {"d/M/yy", "5/3/04"},
      {"d dd ddd dddd ddddd", "5 05 Fri Friday ???"},
      {"M MM MMM MMMM MMMMM", "3 03 Mar March ???"},
      {"y yy yyy yyyy yyyyy", "2004 04 ??? 2004 ???"},
      {"q qq", "1 ???"},
      // Day 65 of the leap year (64 would give 10), 1 January 2004 a Thursday
      // (5): (65 + 5) / 7 + 1.
      {"w ww www", "11 11 ???"},
      {"h hh hhh", "2 02 ???"},
      {"H HH HHH", "14 14 ???"},
      {"m mm mmm", "7 07 ???"},
      {"s ss sss", "9 09 ???"},
      {"t tt ttt", "P PM ???"},
      {"g gg ggggg|", "  |"},
      {"HH:mm:ss", "14:07:09"},
      {"dddd', 'MMMM d", "Friday, March 5"},
      {"d' de 'MMMM", "5 de March"},
      {"'dd/MM' dd", "dd/MM 05"},
      {"yyyy'", "2004"},             // a quote left open runs to the end
      {"yyyy'-dd", "2004-dd"},
      {"''dd", "05"},                // an empty quote is nothing
      {"[yyyy]", "[2004]"},          // text after the last field stays
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(friday, c.picture), c.text) << c.picture;
}

TEST(DateFormatter, HoursYearsQuartersAndWeeksAtTheirEdges) {
  EXPECT_EQ(Render(At(2004, 3, 5, 0, 5), "h:mm tt"), "0:05 AM") << "midnight is not above 12";
  EXPECT_EQ(Render(At(2004, 3, 5, 12, 0), "h tt"), "12 PM");
  EXPECT_EQ(Render(At(2004, 3, 5, 11, 59), "hh t"), "11 A");
  EXPECT_EQ(Render(At(2000, 12, 31), "yy q MMM ddd"), "00 4 Dec Sun");
  // Year 5 shows the padding: four digits for yyyy, two for yy and none for y.
  EXPECT_EQ(Render(At(5, 1, 1), "yyyy yy y"), "0005 05 5");
  // 1 January 2006 is a Sunday (1): week (1 + 1) / 7 + 1; 31 December 2006
  // is day 365: (365 + 1) / 7 + 1.
  EXPECT_EQ(Render(At(2006, 1, 1), "w"), "1");
  EXPECT_EQ(Render(At(2006, 12, 31), "w"), "53");
}

TEST(DateFormatter, AppendsAndNeverPassesTheOutputLimit) {
  const SYSTEMTIME t = At(2004, 3, 5);
  EXPECT_EQ(Render(t, "dd/MM/yyyy", u"Date: "), "Date: 05/03/2004");

  const std::string long_picture(300, '-');
  EXPECT_EQ(Render(t, long_picture.c_str()).size(), CDateFormatter::kMaxOutput);

  // 250 characters leave room for five more, so the date is cut after "05/03".
  const std::u16string nearly_full(250, u'x');
  const std::string filled = Render(t, "dd/MM/yyyy", nearly_full);
  EXPECT_EQ(filled.size(), 255u);
  EXPECT_EQ(filled.substr(250), "05/03");

  const std::u16string already_over(300, u'x');
  EXPECT_EQ(Render(t, "yyyy", already_over).size(), 300u) << "nothing is added, nothing taken away";
}

}  // namespace
