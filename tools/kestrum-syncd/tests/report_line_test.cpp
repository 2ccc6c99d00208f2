// What the server takes for a report, and what it reads back from a device's
// event log.
#include <gtest/gtest.h>

#include "device_events.h"
#include "report_line.h"

namespace syncd {
namespace {

TEST(ReportLineTest, TheKiosksReportsAreReadFieldByField) {
  // The order is address, route, work, update, each closed by a comma, so four empty fields still
  // make a report. In the last row the bytes are Windows-1252: FC becomes C3 BC in UTF-8, and 80
  // becomes the euro sign, E2 82 AC, which Latin-1 would not give. The line end after the last
  // comma is accepted.
  const struct {
    std::string bytes;
    Report report;
  } cases[] = {
      {"IP:192.0.2.10,day1.rou,truck4.car,,", {"192.0.2.10", "day1.rou", "truck4.car", ""}},
      {"IP:,,,,", {"", "", "", ""}},
      {"IP:192.0.2.10,,trip7.tra,update.ini,", {"192.0.2.10", "", "trip7.tra", "update.ini"}},
      {"IP:192.0.2.10,Z\xfcrich\x80.rou,,,\r\n", {"192.0.2.10", "Z\xc3\xbcrich\xe2\x82\xac.rou", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string why;
    const auto r = ParseReport(c.bytes, &why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(r->address, c.report.address);
    EXPECT_EQ(r->route, c.report.route);
    EXPECT_EQ(r->work, c.report.work);
    EXPECT_EQ(r->update, c.report.update);
  }
}

TEST(ReportLineTest, WhatIsNoReportIsRefusedWithItsReason) {
  // Fields are counted by their commas, so three commas give "3 fields", while text after the
  // fourth-field position without its comma gets a reason of its own. The last row has 3 + 600 + 4
  // = 607 bytes and is refused for its length, not for its address.
  const std::pair<std::string, std::string> cases[] = {
      {"", "nothing was sent"},
      {"GET / HTTP/1.1\r\n", "does not begin with IP:"},
      {"IP:192.0.2.10,a.rou,b.car,", "has 3 fields instead of 4"},
      {"IP:192.0.2.10,a.rou,b.car,,,", "has 5 fields instead of 4"},
      {"IP:192.0.2.10,a.rou,b.car,", "has 3 fields instead of 4"},
      {"IP:192.0.2.10,a.rou,b.car,x", "does not end with a comma"},
      {"IP:10.0.0.300,,,,", "the address is not a dotted IPv4 address"},
      {"IP:192.0.2.10,..\\..\\secret.rou,,,", "'..\\..\\secret.rou' is not a plain file name"},
      {"IP:192.0.2.10,,../x.tra,,", "'../x.tra' is not a plain file name"},
      {"IP:192.0.2.10,,..,,", "'..' is not a plain file name"},
      {"IP:" + std::string(600, '1') + ",,,,", "longer than a report (607 bytes)"},
  };
  for (const auto& [bytes, expected] : cases) {
    // Declared afresh for each case, so a reason left by the case before cannot match.
    std::string why;
    EXPECT_FALSE(ParseReport(bytes, &why)) << bytes;
    EXPECT_EQ(why, expected) << bytes;
  }
}

TEST(ReportLineTest, ExtensionsCompareInAnyCase) {
  EXPECT_TRUE(HasExtension("TRIP7.TRA", ".tra"));
  EXPECT_TRUE(HasExtension("day1.Rou", ".rou"));
  // A name that is nothing but the extension does not count as having one.
  EXPECT_FALSE(HasExtension(".tra", ".tra"));
  EXPECT_FALSE(HasExtension("truck4.car", ".tra"));
}

TEST(DeviceEventsTest, OnlyCompleteLinesAfterThePointCount) {
  const std::string before = "\"KD1\",\"1\",\"12/21/2026\",\"15:00:00\",\"Start\"\r\n";
  const std::string log = before +
                          "\"KD1\",\"33\",\"12/21/2026\",\"15:00:01\",\"Network Connection Begin\"\r\n"
                          "garbage line\r\n"
                          "\"KD1\",\"35\",\"12/21/2026\",\"15:00:05\",\"Network Connection End\"\r\n"
                          "\"KD1\",\"34\",\"12/21/2026\",\"15:00:09\",\"Network Conn";
  // Starting after the first line leaves out code 1. The garbage line is skipped, and 34 is not
  // reported because its line has no end yet.
  EXPECT_EQ(EventCodesAfter(log, before.size()), (std::vector<int>{33, 35}));
  EXPECT_EQ(EventCodesAfter(log, 0), (std::vector<int>{1, 33, 35}));
  // The point 5000 lies beyond the end of the log, so reading starts over at 0.
  EXPECT_EQ(EventCodesAfter(before, 5000), (std::vector<int>{1})) << "a log that shrank is read from its start";
}

}  // namespace
}  // namespace syncd
