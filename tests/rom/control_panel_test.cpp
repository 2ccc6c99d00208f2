/*
 * Checks the parts of the control panel that need no device: parsing the command line and looking
 * up applets and pages in the table. The two meet in the host, where the parsed applet number
 * selects a table entry and the page is then fitted to that entry. Bad applet numbers are refused,
 * while a bad page falls back to the first.
 */
#include <gtest/gtest.h>

#include "base/text.h"
#include "rom/control_panel/applet_table.h"
#include "rom/control_panel/cpl_command.h"
#include "rom/icons/icon_data.h"

namespace {

using kp::rom::CplCommand;

// Spaces around fields and quotes around the library are dropped, and an empty line means
// cplmain.cpl with no applet. An applet field that is present must be a number in range: empty,
// negative, non-numeric and overflowing ones reject the whole line.
TEST(CplCommand, Parse) {
  struct Case {
    const char16_t* line;
    bool ok;
    const char* library;
    long applet;  // -1: none
    const char* page;
  };
  const Case cases[] = {
      {u"cplmain.cpl,16,0", true, "cplmain.cpl", 16, "0"},
      {u"cplmain.cpl,7,1", true, "cplmain.cpl", 7, "1"},
      {u" PowerCPL.cpl , 0 , 0 ", true, "PowerCPL.cpl", 0, "0"},
      {u"\"\\Windows\\cplmain.cpl\",2", true, "\\Windows\\cplmain.cpl", 2, ""},
      {u"\\Windows\\cplmain.cpl", true, "\\Windows\\cplmain.cpl", -1, ""},
      {u"", true, "cplmain.cpl", -1, ""},
      {u"cplmain.cpl,x,0", false, "", -1, ""},
      {u"cplmain.cpl,-1", false, "", -1, ""},
      {u"cplmain.cpl,,0", false, "", -1, ""},
      {u",3,0", false, "", -1, ""},
      {u"cplmain.cpl,99999999999,0", false, "", -1, ""},
  };
  for (const Case& c : cases) {
    const auto cmd = CplCommand::parse(c.line);
    ASSERT_EQ(cmd.has_value(), c.ok) << kp::text::to_utf8(c.line);
    // Rejected rows have no command to look into; their remaining columns are only fillers.
    if (!c.ok) continue;
    EXPECT_EQ(kp::text::to_utf8(cmd->library), c.library);
    // -1 can safely stand for "no applet" because a line that asks for -1 is itself refused.
    EXPECT_EQ(cmd->applet.value_or(-1), c.applet) << kp::text::to_utf8(c.line);
    EXPECT_EQ(kp::text::to_utf8(cmd->page), c.page);
  }
}

TEST(Applets, TheNumbersTheShellOpens) {
  struct Case {
    long number;
    const char16_t* name;
  };
  const Case cases[] = {{3, u"Power"}, {7, u"Screen"}, {16, u"Clock"}, {17, u"Connections"}};
  for (const Case& c : cases) {
    const auto* a = kp::rom::cplmain_applet(c.number);
    ASSERT_NE(a, nullptr) << c.number;
    EXPECT_EQ(a->name, c.name);
  }
  EXPECT_EQ(kp::rom::cplmain_applet(-1), nullptr);
  // The table's size is the first number past its end.
  EXPECT_EQ(kp::rom::cplmain_applet(static_cast<long>(kp::rom::cplmain_applets().size())), nullptr);
}

TEST(Applets, EveryAppletHasANameAPageAndAPaintedIcon) {
  for (const auto& a : kp::rom::cplmain_applets()) {
    EXPECT_FALSE(a.name.empty());
    // The field holds 32 characters with the terminator, so a name may have 31 at most; by the
    // same count the info text may have 63.
    EXPECT_LT(a.name.size(), 32u) << "fits NEWCPLINFO.szName";
    EXPECT_LT(a.info.size(), 64u);
    EXPECT_FALSE(a.pages.empty());
    EXPECT_EQ(kp::rom::painted_icon(a.icon).size(), 2u) << a.icon;
  }
}

// Both a page too high and a negative one give 0, so callers can index the pages with the result.
TEST(Applets, PageOutsideTheAppletOpensTheFirst) {
  const auto& screen = *kp::rom::cplmain_applet(7);
  EXPECT_EQ(kp::rom::applet_page(screen, 1), 1u);
  EXPECT_EQ(kp::rom::applet_page(screen, 9), 0u);
  EXPECT_EQ(kp::rom::applet_page(screen, -2), 0u);
}

}  // namespace
