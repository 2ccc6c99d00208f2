// The server's history in its SQLite file: kept across openings, finished
// sessions, names that would be SQL, and the two ways it is shown.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "history.h"
#include "support/folder_store.h"

namespace syncd {
namespace {

TEST(HistoryTest, EntriesOutliveTheServerAndKeepTheirTextAsGiven) {
  ktest::TempDir dir;
  const auto file = dir.path() / "history.sqlite";
  std::int64_t running = 0;
  {
    // This scope closes the first History, so what the second one reads below must have come from
    // the file.
    History h(file);
    h.add({0, "2026-12-21T15:00:00Z", "", "192.0.2.99", "", "", "", "unknown device", "no such device"});
    // The quote in the work name would end a string literal if the name were pasted into a
    // statement; it has to come back unchanged.
    running = h.add({0, "2026-12-21T15:00:05Z", "kiosk1", "192.0.2.10", "day1.rou", "x'); DROP TABLE reports; --.tra",
                     "", "running", ""});
  }
  History h(file);
  // The id handed out by the first History still has to find its entry through the second.
  h.finish(running, "ended", "got day1.rou");
  const auto entries = h.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].outcome, "unknown device");
  EXPECT_EQ(entries[1].device, "kiosk1");
  EXPECT_EQ(entries[1].work, "x'); DROP TABLE reports; --.tra");
  EXPECT_EQ(entries[1].outcome, "ended");
  EXPECT_EQ(entries[1].detail, "got day1.rou");

  const std::string table = FormatHistoryTable(entries);
  EXPECT_EQ(table.substr(0, table.find('\n')),
            "time                  device  address     route     work                             update  outcome"
            "         detail");
  // Empty fields appear as "-", which keeps the columns recognisable.
  EXPECT_NE(table.find("2026-12-21T15:00:00Z  -       192.0.2.99  -         -                                -"
                       "       unknown device  no such device"),
            std::string::npos)
      << table;
  const auto json = nlohmann::json::parse(FormatHistoryJson(entries));
  ASSERT_EQ(json.size(), 2u);
  EXPECT_EQ(json[1]["route"], "day1.rou");
  EXPECT_EQ(json[1]["outcome"], "ended");
}

TEST(HistoryTest, AFileThatIsNoDatabaseIsAClearError) {
  ktest::TempDir dir;
  const auto file = dir.path() / "history.sqlite";
  std::FILE* f = std::fopen(file.c_str(), "w");
  // SQLite looks at a file's header on first access, not on opening, so the constructor has to
  // touch the database to throw here.
  std::fputs("this is not a database, just some text that fills a page or so", f);
  std::fclose(f);
  EXPECT_THROW(History{file}, std::runtime_error);
}

}  // namespace
}  // namespace syncd
