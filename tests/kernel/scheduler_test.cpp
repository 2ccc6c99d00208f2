/*
 * Runs small programs on the kernel's scheduler and checks when their threads run and what time
 * they read. In simulated mode a test starts a program, lets it settle with idle() and then moves
 * the clock by hand with advance(). Program bodies write into the test's locals by reference, and
 * the checks read those once the scheduler call has returned. The seed tests replay one program on
 * fresh kernels, the live test measures against the host clock, and the last test drives a bare
 * Scheduler.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "ce/kernel.h"
#include "kernel/scheduler.h"
#include "support/kernel_fixture.h"

using namespace std::chrono_literals;

namespace {

class SchedulerTest : public ktest::KernelFixture {};

TEST_F(SchedulerTest, SleepingThreadWakesOncePerSimulatedSecond) {
  int wakes = 0;
  add_program(u"ticker", [&](const std::u16string&) {
    // The loop has no exit, so the thread is still asleep when the test ends.
    for (;;) {
      Sleep(1000);
      ++wakes;
    }
    return 0;
  });
  ASSERT_TRUE(start(u"ticker").process);
  idle();
  kernel().scheduler().advance(1h);
  // The last wake falls at 3,600,000 ms, exactly the end of the advance, so a deadline equal to
  // the target time must be served too.
  EXPECT_EQ(wakes, 3600);
  EXPECT_EQ(kernel().now_ns(), std::chrono::nanoseconds(1h).count());
}

TEST_F(SchedulerTest, TimeStandsStillWhileThreadsRun) {
  std::vector<DWORD> ticks;
  add_program(u"busy", [&](const std::u16string&) {
    for (int i = 0; i < 100; ++i) {
      ticks.push_back(GetTickCount());
      Sleep(0);
    }
    Sleep(250);
    ticks.push_back(GetTickCount());
    return 0;
  });
  ASSERT_TRUE(start(u"busy").process);
  idle();
  // idle() returns with the program parked in Sleep(250): it does not jump to the next deadline,
  // so the 101st entry is still absent.
  ASSERT_EQ(ticks.size(), 100u);
  for (DWORD t : ticks) EXPECT_EQ(t, 0u);
  // The sleep began at tick 0 and ends at 250, so 249 ms must not wake it and one more must.
  kernel().scheduler().advance(249ms);
  EXPECT_EQ(ticks.size(), 100u);
  kernel().scheduler().advance(1ms);
  ASSERT_EQ(ticks.size(), 101u);
  EXPECT_EQ(ticks.back(), 250u);
}

// Three threads that yield to each other; the log is the order they ran in.
std::string interleaving(std::uint64_t seed) {
  // Overriding the pure virtual TestBody lets the fixture be built by hand, which gives each call
  // its own kernel and seed.
  struct Run : ktest::KernelFixture {
    void TestBody() override {}
  } run;
  run.make_kernel(seed, kp::kernel::TimeMode::Simulated);
  std::string log;
  run.add_program(u"trio", [&](const std::u16string&) {
    auto body = [](LPVOID p) -> DWORD {
      auto* ctx = static_cast<std::pair<std::string*, char>*>(p);
      for (int i = 0; i < 8; ++i) {
        *ctx->first += ctx->second;
        // Rounds 0, 3 and 6 only yield and the other five sleep 10 ms, so a thread sleeps 50 ms in
        // all, well within the 1 s advance.
        Sleep(i % 3 == 0 ? 0 : 10);
      }
      return 0;
    };
    std::pair<std::string*, char> ctx[3] = {{&log, 'a'}, {&log, 'b'}, {&log, 'c'}};
    HANDLE h[3];
    for (int i = 0; i < 3; ++i) h[i] = CreateThread(nullptr, 0, body, &ctx[i], 0, nullptr);
    // ctx and h live on this stack, so the program must outlast its three threads.
    WaitForMultipleObjects(3, h, TRUE, INFINITE);
    return 0;
  });
  run.start(u"trio");
  run.kernel().scheduler().advance(1s);
  return log;
}

TEST(SchedulerSeed, SameSeedReplaysTheSameInterleaving) {
  for (std::uint64_t seed : {0ull, 7ull, 12345ull}) {
    const std::string first = interleaving(seed);
    // Three threads of eight letters each; fewer would mean that a thread had not finished.
    EXPECT_EQ(first.size(), 24u);
    EXPECT_EQ(first, interleaving(seed)) << "seed " << seed;
  }
}

TEST(SchedulerSeed, OtherSeedsPerturbTheOrderAmongReadyThreads) {
  const std::string plain = interleaving(0);
  bool differs = false;
  // A single seed may happen to give the plain order, so up to ten are tried.
  for (std::uint64_t seed = 1; seed <= 10 && !differs; ++seed) differs = interleaving(seed) != plain;
  EXPECT_TRUE(differs);
}

TEST_F(SchedulerTest, EventWaitTimesOutAtItsDeadlineOrEndsWhenSet) {
  std::vector<std::pair<DWORD, DWORD>> results;  // (wait result, tick)
  add_program(u"waiter", [&](const std::u16string&) {
    HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Braces evaluate left to right, so the tick is read after the wait has ended.
    results.push_back({WaitForSingleObject(e, 500), GetTickCount()});
    HANDLE setter = CreateThread(
        nullptr, 0,
        [](LPVOID ev) -> DWORD {
          Sleep(300);
          SetEvent(ev);
          return 0;
        },
        e, 0, nullptr);
    // The setter starts at tick 500 and sleeps 300, so this wait ends at 800, long before its own
    // limit.
    results.push_back({WaitForSingleObject(e, 5000), GetTickCount()});
    // Auto reset: the event is clear again.
    results.push_back({WaitForSingleObject(e, 0), GetTickCount()});
    WaitForSingleObject(setter, INFINITE);
    return 0;
  });
  start(u"waiter");
  kernel().scheduler().advance(10s);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0], std::make_pair(WAIT_TIMEOUT, 500u));
  EXPECT_EQ(results[1], std::make_pair(WAIT_OBJECT_0, 800u));
  EXPECT_EQ(results[2], std::make_pair(WAIT_TIMEOUT, 800u));
}

TEST(SchedulerLive, SleepFollowsTheHostClock) {
  struct Run : ktest::KernelFixture {
    void TestBody() override {}
  } run;
  run.make_kernel(0, kp::kernel::TimeMode::Live);
  std::chrono::steady_clock::duration took{};
  std::atomic<bool> done = false;
  run.add_program(u"sleeper", [&](const std::u16string&) {
    const auto t0 = std::chrono::steady_clock::now();
    Sleep(200);
    // Written before done is set; the test reads it only after seeing done, which makes the plain
    // variable visible.
    took = std::chrono::steady_clock::now() - t0;
    done = true;
    return 0;
  });
  run.start(u"sleeper");
  for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(10ms);
  run.idle();
  ASSERT_TRUE(done);
  EXPECT_GE(took, 195ms);
  EXPECT_LT(took, 600ms);
}

}  // namespace

// A device kept on one host CPU runs all its threads there, the same one for
// a worker as for the main thread; by default the host places them.
TEST(SchedulerHostCpuTest, OneHostCpuHoldsEveryDeviceThread) {
  auto cpus_of_threads = [](bool one_cpu) {
    kp::kernel::Scheduler scheduler(kp::kernel::TimeMode::Simulated, 0, one_cpu);
    std::vector<int> counts;
    std::vector<int> first;
    for (int i = 0; i < 2; ++i) {
      auto t = std::make_shared<kp::kernel::Thread>(100 + i, nullptr);
      scheduler.start(t, [&] {
        cpu_set_t set;
        CPU_ZERO(&set);
        // Pid 0 means the calling thread, so the query has to run inside the device thread's body.
        sched_getaffinity(0, sizeof set, &set);
        counts.push_back(CPU_COUNT(&set));
        for (int c = 0; c < CPU_SETSIZE; ++c)
          if (CPU_ISSET(c, &set)) {
            first.push_back(c);
            break;
          }
      });
    }
    scheduler.run_until_idle();
    scheduler.shutdown();
    return std::make_pair(counts, first);
  };
  cpu_set_t mine;
  CPU_ZERO(&mine);
  sched_getaffinity(0, sizeof mine, &mine);
  const auto [pinned, where] = cpus_of_threads(true);
  EXPECT_EQ(pinned, (std::vector<int>{1, 1}));
  ASSERT_EQ(where.size(), 2u);
  EXPECT_EQ(where[0], where[1]);
  const auto [free, ignored] = cpus_of_threads(false);
  // Compared with the test's own mask, not the host's CPU total, so a runner confined to a few
  // CPUs still passes.
  EXPECT_EQ(free, (std::vector<int>{CPU_COUNT(&mine), CPU_COUNT(&mine)}));
}
