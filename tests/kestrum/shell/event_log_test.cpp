/*
 * Checks how events reach the log file on the storage card: appended, in the device's code page,
 * under a lock shared by name between processes. The programs run on a simulated device whose
 * clock moves when the test advances it, so the times in the lines can be compared exactly. The
 * later tests set a second process and then a second thread against the logger to show that lines
 * stay whole and in order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>

#include "ce/kernel.h"
#include "common/device_fixture.h"
#include "shell/event_log.h"

using namespace std::chrono_literals;

namespace {

class EventLogTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string logPath = root + u"\\kvo\\kestrum.log";

  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    set_clock();
  }
  // 15 March 2024, 09:05:07 local time, one hour ahead of UTC.
  void set_clock() {
    kernel().set_utc_offset_minutes(60);
    // 08:05:07 UTC, which the offset of 60 minutes turns into the 09:05:07 of the expected lines.
    const SYSTEMTIME utc = {2024, 3, 5, 15, 8, 5, 7, 0};
    outside([&] { ASSERT_TRUE(SetSystemTime(&utc)); });
    outside([&] { device().storage().make_directories(root + u"\\kvo"); });
  }
  std::string log() { return get(logPath).value_or("<no file>"); }
};

TEST_F(EventLogTest, TheFirstEventCreatesTheFileWithOneLine) {
  run_on_device([&] {
    CEventLog events(root, u"PPC-7");
    events.LogEvent(EVENT_STARTUP, u"");
  });
  // In the file a line ends with a carriage return and a line feed, not with the bare line feed of
  // FormatEventLine.
  EXPECT_EQ(log(), "\"PPC-7\",\"1\",\"2024/03/15\",\"09:05:07\",\"StartUp Kestrum\"\r\n");
}

TEST_F(EventLogTest, EventsAreAppendedInTheCodePageAndNothingIsEverTruncated) {
  put(logPath, "\"old\",\"2\",\"2023/01/01\",\"00:00:00\",\"Quit Kestrum\"\r\n");
  run_on_device([&] {
    CEventLog events(root, u"PPC-7");
    events.LogEvent(EVENT_SOFT_RESET, u"3");
    events.LogEvent(EVENT_RUN_APPLICATION, u"ignored", u"Caf\u00e9 \u20ac \u65e5");
    events.LogEvent(99, u"d", u"i");
  });
  EXPECT_EQ(log(),
            "\"old\",\"2\",\"2023/01/01\",\"00:00:00\",\"Quit Kestrum\"\r\n"
            "\"PPC-7\",\"41\",\"2024/03/15\",\"09:05:07\",\"Soft Reset:3\"\r\n"
            "\"PPC-7\",\"5\",\"2024/03/15\",\"09:05:07\",\"Run Application Caf\xE9 \x80 ?\"\r\n"
            "\"PPC-7\",\"\",\"2024/03/15\",\"09:05:07\",\"\"\r\n");
}

TEST_F(EventLogTest, AnUnreachableLogLosesTheEventAndTheCallerGoesOn) {
  eject();
  bool returned = false;
  run_on_device([&] {
    CEventLog events(root, u"PPC-7");
    events.LogEvent(EVENT_STARTUP, u"");
    returned = true;
  });
  // The card has to be back before the file can be looked for; the lost event must not turn up on
  // it later.
  insert();
  EXPECT_TRUE(returned);
  EXPECT_FALSE(get(logPath));
}

// A call waits while another holds the log, however long, and reads the
// time only once its turn has come, so the lines stay in the order of the
// file; a holder that ends without letting go hands the lock on.
TEST_F(EventLogTest, ACallWaitsForTheFileAccessOfAnotherAsLongAsItTakes) {
  struct Case {
    DWORD holdMs;
    bool holderReleases;
    std::string time;
  };
  // The expected time is 09:05:07 plus the hold: 5 s gives 09:05:12, 60 s gives 09:06:07, 20 s
  // gives 09:05:27. A time read before the wait would give 09:05:07 in all three.
  const Case cases[] = {{5000, true, "09:05:12"}, {60000, true, "09:06:07"}, {20000, false, "09:05:27"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holdMs);
    remove(logPath);
    set_clock();
    add_program(u"holder", [&](const std::u16string&) {
      HANDLE lock = CreateMutexW(nullptr, FALSE, CEventLog::kLockName);
      WaitForSingleObject(lock, INFINITE);
      Sleep(c.holdMs);
      // Without the release the mutex is abandoned when the holder's thread ends; Windows then
      // passes it to the waiting thread, and the logger must accept it as its turn.
      if (c.holderReleases) ReleaseMutex(lock);
      CloseHandle(lock);
      return 0;
    });
    bool returned = false;
    add_program(u"logger", [&](const std::u16string&) {
      CEventLog events(root, u"PPC-7");
      events.LogEvent(EVENT_QUIT, u"");
      returned = true;
      return 0;
    });
    // The holder starts first and the device idles, so it owns the mutex before the logger asks
    // for it.
    start(u"holder");
    idle();
    start(u"logger");
    idle();
    // Stops one second before the holder lets go, after 4 s of a 5 s hold; the 2 s that follow
    // carry the device past that point.
    kernel().scheduler().advance(std::chrono::milliseconds(c.holdMs - 1000));
    EXPECT_FALSE(returned);
    EXPECT_FALSE(get(logPath)) << "nothing touched while the other holds the log";
    kernel().scheduler().advance(2s);
    EXPECT_TRUE(returned);
    EXPECT_EQ(log(), "\"PPC-7\",\"2\",\"2024/03/15\",\"" + c.time + "\",\"Quit Kestrum\"\r\n");
  }
}

TEST_F(EventLogTest, TwoThreadsLoggingAtOnceWriteWholeLinesInTheirOwnOrder) {
  constexpr int kEach = 40;
  for (std::uint64_t seed : {0u, 1u, 7u, 12345u}) {
    SCOPED_TRACE(seed);
    this->seed = seed;
    // The new device starts without this fixture's clock and folder, so set_clock() has to run
    // again for each seed.
    make_device();
    remove(logPath);
    set_clock();
    struct Shared {
      CEventLog* log;
    };
    bool done = false;
    add_program(u"pair", [&](const std::u16string&) {
      CEventLog events(root, u"PPC-7");
      Shared shared{&events};
      // The thread function may capture nothing, so the log reaches it through the pointer
      // argument; kEach is constexpr and can be used inside without a capture.
      HANDLE worker = CreateThread(
          nullptr, 0,
          [](LPVOID p) -> DWORD {
            auto* s = static_cast<Shared*>(p);
            for (int i = 0; i < kEach; ++i) {
              s->log->LogEvent(EVENT_UPDATE, u"w" + kp::text::from_utf8(std::to_string(i)));
              // The worker sleeps 0 to 2 ms in turn and the main thread 0 or 1, so the two drift
              // against each other and meet at the lock in changing order.
              Sleep(i % 3);
            }
            return 0;
          },
          &shared, 0, nullptr);
      for (int i = 0; i < kEach; ++i) {
        events.LogEvent(EVENT_RUN_APPLICATION, u"", u"u" + kp::text::from_utf8(std::to_string(i)));
        Sleep(i % 2);
      }
      // The worker uses events and shared, which live on this stack, so it must have ended before
      // they go out of scope.
      WaitForSingleObject(worker, INFINITE);
      CloseHandle(worker);
      done = true;
      return 0;
    });
    start(u"pair");
    kernel().scheduler().advance(10s);
    ASSERT_TRUE(done);
    std::istringstream lines(log());
    // getline() removes the line feed and leaves the carriage return, which the pattern therefore
    // expects. Two lines written into each other would not match.
    const std::regex shape(R"re("PPC-7","(5|30)","2024/03/15","\d\d:\d\d:\d\d","(Run Application u|Update w)(\d+)"\r)re");
    int nextUi = 0, nextWorker = 0, count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
      const int n = std::stoi(m[3]);
      // Code 5 comes from the main thread and code 30 from the worker. Their order against each
      // other is free, but each thread's own numbers must run 0, 1, 2 without a gap.
      if (m[1] == "5") {
        EXPECT_EQ(n, nextUi++) << line;
      } else {
        EXPECT_EQ(n, nextWorker++) << line;
      }
    }
    EXPECT_EQ(count, 2 * kEach);
  }
}

}  // namespace
