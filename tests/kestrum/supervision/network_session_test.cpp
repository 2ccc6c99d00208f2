// The network report and the session that follows it, with the real
// Kestrum.exe on the simulated device and a server that the test places on
// the device's virtual network: what the report says, the begin and end
// markers, the interruption, the sounds, the clock, the bar and the clock
// button.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "common/icon_on_screen.h"
#include "net/network.h"
#include "resources/painted_artwork.h"
#include "resources/resource_ids.h"
#include "shell/launcher_fixture.h"
#include "supervision/timer_ids.h"

using namespace std::chrono_literals;

namespace {

const kp::net::Endpoint kDefaultServer{kp::net::Ipv4(10, 0, 0, 0), 5000};
// 1 July 2026, 12:00:00 UTC: the server's clock, well apart from the device's.
constexpr SYSTEMTIME kServerTime{2026, 7, 3, 1, 12, 0, 0, 0};

class NetworkSessionTest : public ktest::LauncherFixture {
 protected:
  const std::u16string kvo = root + u"\\kvo\\";

  void SetUp() override {
    LauncherFixture::SetUp();
    outside([&] { ASSERT_TRUE(device().network().set_address(kp::net::Ipv4(192, 0, 2, 10))); });
  }

  // A server on the record's address that keeps what each connection brought.
  void serve_reports() {
    kp::net::SimEndpoint server;
    server.on_connect = [this](kp::net::SimPeer&) { reports.emplace_back(); };
    server.on_data = [this](kp::net::SimPeer&, std::string_view bytes) { reports.back() += bytes; };
    outside([&] { device().network().add_sim_endpoint(kDefaultServer.address, kDefaultServer.port, server); });
  }
  void report_now() { post(launcher(), WM_TIMER, TIMER_NETWORK_REPORT); }

  // A marker the way the server's side places it: a file whose creation time
  // is the server's clock.
  void place_marker(const std::u16string& name, const SYSTEMTIME& created) {
    const auto host = dir_.path() / "marker";
    std::ofstream(host).close();
    FILETIME ft{};
    outside([&] { ASSERT_TRUE(SystemTimeToFileTime(&created, &ft)); });
    const std::uint64_t ticks = (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
    const auto since_1970 = std::chrono::nanoseconds((ticks - 116444736000000000ull) * 100);
    std::filesystem::last_write_time(
        host, std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_time<std::chrono::nanoseconds>(since_1970)));
    outside([&] { ASSERT_EQ(device().storage().push(host, kvo + name), 0u); });
  }

  // The event codes of the log, in order.
  std::vector<int> events() {
    std::vector<int> codes;
    for (const auto& line : log_lines()) {
      const auto open = line.find("\",\"");
      if (open != std::string::npos) codes.push_back(std::atoi(line.c_str() + open + 3));
    }
    return codes;
  }
  std::vector<std::pair<std::string, bool>> sounds() {
    std::vector<std::pair<std::string, bool>> played;
    outside([&] {
      for (const auto& s : device().sound().history())
        played.emplace_back(kp::text::to_utf8(s.file) + (s.stop_ns ? "" : " (playing)"), s.looping);
    });
    return played;
  }
  int clock_icon() {
    const auto where = info(control(launcher(), IDC_CLOCK_BUTTON));
    if (!where) return 0;
    return with([&] {
      return ktest::IconShownIn(device().user(), where->rect, PaintedIcons(), {156, 191, 189, 190, 197, IDI_CLOCK}, 32);
    });
  }
  std::u16string last_bar_text() { return standIns.barTexts.empty() ? u"" : standIns.barTexts.back(); }
  bool exists(const std::u16string& path) { return get(path).has_value(); }

  std::vector<std::string> reports;
};

TEST_F(NetworkSessionTest, TheReportNamesTheWorkFilesAndThePendingUpdate) {
  serve_reports();
  start_shell();
  const struct {
    std::vector<std::u16string> files;  // below \kvo\ .
    std::string report;
  } cases[] = {
      {{}, "IP:192.0.2.10,,,,"},
      {{u"day1.rou", u"truck4.car"}, "IP:192.0.2.10,day1.rou,truck4.car,,"},
      {{u"day1.rou", u"truck4.car", u"orders.new"}, "IP:192.0.2.10,day1.rou,,,"},
      {{u"day1.rou", u"truck4.car", u"orders.new", u"trip7.tra"}, "IP:192.0.2.10,day1.rou,trip7.tra,,"},
      {{u"truck4.car", u"trip7.tra"}, "IP:192.0.2.10,,trip7.tra,,"},
      // Not a bar: a staged bar would be swapped in by the update installer.
      {{u"update\\UPDATE.INI", u"update\\readme.txt"}, "IP:192.0.2.10,,,UPDATE.INI,"},
      {{u"Z\u00fcrich\u20ac.rou"}, "IP:192.0.2.10,Z\xfcrich\x80.rou,,,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    for (const auto& f : c.files) put(kvo + f, "x");
    report_now();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), c.report);
    // No marker and no file activity: the session is over half a minute on.
    advance(31s);
    for (const auto& f : c.files) remove(kvo + f);
  }
  EXPECT_EQ(reports.size(), std::size(cases)) << "one report each, none in between";
}

TEST_F(NetworkSessionTest, AReportEndsAnUpdateWhoseStagingFolderHoldsOnlyItsList) {
  serve_reports();
  start_shell();
  put(kvo + u"update\\update.ini", "Kestrum.exe\r\n");
  put(kvo + u"update\\Kestrum.exe", "new");
  put(kvo + u"update.bot", "");
  report_now();
  EXPECT_TRUE(exists(kvo + u"update\\update.ini")) << "an update still being installed";
  EXPECT_TRUE(exists(kvo + u"update.bot"));

  // The installation that the markers start is file activity of its own:
  // the session is over half a minute after it.
  advance(65s);
  remove(kvo + u"update\\Kestrum.exe");
  report_now();
  EXPECT_EQ(reports.back(), "IP:192.0.2.10,,,update.ini,") << "the last report names it";
  EXPECT_FALSE(exists(kvo + u"update\\update.ini"));
  EXPECT_FALSE(exists(kvo + u"update.bot"));
}

TEST_F(NetworkSessionTest, ASessionBeginsAtItsMarkerSetsTheClockAndEndsAtTheOther) {
  configure([](ConfigRecord& r) { r.wirelessReporting = 1; });
  serve_reports();
  start_shell();
  put(kvo + u"day1.rou", "route");  // activity: the wait for the marker has its half minute
  advance(5s);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(last_bar_text(), u"11") << "the bar hears of the session at the next heartbeat";

  place_marker(u"STAT20260701120000", kServerTime);
  advance(1s);
  EXPECT_EQ(events().back(), 33);
  const SYSTEMTIME now = utc();
  EXPECT_EQ(std::tuple(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute), std::tuple(2026, 7, 1, 12, 0))
      << "the server's UTC time, whatever the device's zone";
  EXPECT_LE(now.wSecond, 1);
  ASSERT_FALSE(sounds().empty());
  EXPECT_EQ(sounds().back(), std::pair(std::string("\\Windows\\Network Begin.wav (playing)"), true));

  // The arrow turns one frame a second while the launcher is in front.
  const std::vector<int> order(std::begin(IDI_SYNC_FRAMES), std::end(IDI_SYNC_FRAMES));
  auto position = std::find(order.begin(), order.end(), clock_icon());
  ASSERT_NE(position, order.end());
  for (int i = 0; i < 6; ++i) {
    advance(1s);
    position = position + 1 == order.end() ? order.begin() : position + 1;
    EXPECT_EQ(clock_icon(), *position) << "tick " << i;
  }
  EXPECT_EQ(reports.size(), 1u) << "no report while the session runs";

  place_marker(u"ENDT20260701120010", kServerTime);
  advance(1s);
  const auto codes = events();
  EXPECT_EQ(codes.back(), 35);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 34), 0);
  const auto played = sounds();
  ASSERT_GE(played.size(), 2u);
  EXPECT_EQ(played[played.size() - 2].first, "\\Windows\\Network Begin.wav") << "stopped";
  EXPECT_EQ(played.back().first.rfind("\\Windows\\Network End.wav", 0), 0u);
  EXPECT_FALSE(exists(kvo + u"STAT20260701120000"));
  EXPECT_FALSE(exists(kvo + u"ENDT20260701120010"));
  EXPECT_EQ(last_bar_text(), u"10");
  EXPECT_EQ(clock_icon(), IDI_CLOCK);

  advance(5s);
  EXPECT_EQ(reports.size(), 2u) << "reporting goes on five seconds after the end";
}

// The begin marker moved the clock forward by more than two years: the
// session still has its half minute from the marker's arrival.
TEST_F(NetworkSessionTest, HalfAMinuteWithoutFileActivityInterruptsTheSessionAndLeavesTheMarkers) {
  serve_reports();
  start_shell();
  report_now();
  place_marker(u"STAT1", kServerTime);
  advance(1s);
  ASSERT_EQ(events().back(), 33);
  advance(28s);
  EXPECT_EQ(events().back(), 33) << "still in session";
  EXPECT_EQ(last_bar_text(), u"11");
  advance(2s);
  EXPECT_EQ(events().back(), 34);
  EXPECT_EQ(sounds().back().first.rfind("\\Windows\\Network Interrupt.wav", 0), 0u);
  EXPECT_EQ(sounds()[sounds().size() - 2].first, "\\Windows\\Network Begin.wav") << "the loop ended";
  EXPECT_EQ(last_bar_text(), u"10");
  EXPECT_EQ(clock_icon(), IDI_CLOCK);
  EXPECT_TRUE(exists(kvo + u"STAT1"));
}

TEST_F(NetworkSessionTest, AReportWithoutAnyFileActivitySinceIsInterruptedAtTheNextHeartbeat) {
  serve_reports();
  start_shell();
  // The report's tick stamps the reset block, which counts as activity too.
  remove(blockPath);
  advance(40s);  // the last file change lies well behind
  report_now();
  advance(1s);
  EXPECT_EQ(events().back(), 34);
  EXPECT_EQ(last_bar_text(), u"10");
  EXPECT_EQ(clock_icon(), IDI_CLOCK);
}

TEST_F(NetworkSessionTest, WithNoSoundASessionPlaysNothingAndLogsAsBefore) {
  configure([](ConfigRecord& r) { r.noSound = 1; });
  serve_reports();
  start_shell();
  const auto before = sounds().size();
  report_now();
  place_marker(u"STAT1", kServerTime);
  advance(1s);
  place_marker(u"ENDT1", kServerTime);
  advance(1s);
  report_now();
  advance(40s);
  const auto codes = events();
  EXPECT_EQ(std::vector<int>(codes.end() - 3, codes.end()), (std::vector<int>{33, 35, 34}));
  EXPECT_EQ(sounds().size(), before);
}

// The record's server is an address the device's network cannot reach: each
// report spends its ten attempts, twenty seconds each in device time, and the
// next one follows five seconds after. Nothing leaves the device.
TEST_F(NetworkSessionTest, WithoutAServerEachReportTriesTenTimesAndTheNextFollowsFiveSecondsLater) {
  configure([](ConfigRecord& r) { r.wirelessReporting = 1; });
  start_shell();
  const auto lines = log_lines().size();
  advance(4s + 200s + 5s + 1s);
  std::vector<std::int64_t> seconds;
  outside([&] {
    for (const auto& c : device().network().connection_log().records()) {
      EXPECT_EQ(c.dialled, kDefaultServer);
      const bool last = seconds.size() == 10;
      EXPECT_EQ(c.outcome, last ? kp::net::Outcome::Pending : kp::net::Outcome::TimedOut);
      seconds.push_back(c.time_ns / 1'000'000'000);
    }
    EXPECT_EQ(device().network().host_connect_calls(), 0u);
  });
  ASSERT_EQ(seconds.size(), 11u);
  for (std::size_t i = 1; i < 10; ++i) EXPECT_EQ(seconds[i] - seconds[i - 1], 20) << i;
  EXPECT_EQ(seconds[10] - seconds[9], 25);
  EXPECT_EQ(log_lines().size(), lines) << "nothing is logged";
}

}  // namespace
