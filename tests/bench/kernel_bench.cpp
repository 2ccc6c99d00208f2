// Baton handoff between device threads and simulated-time throughput.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include "ce/kernel.h"
#include "kernel/sync_objects.h"
#include "support/kernel_fixture.h"

using namespace std::chrono_literals;

namespace {

struct Bench : ktest::KernelFixture {
  void TestBody() override {}
};

// Two threads ping-pong through two auto-reset events: each round trip is two
// handoffs (block + wake). Arg: 1 keeps the device on one host CPU, as
// kdevice does.
void BM_BatonHandoff(benchmark::State& state) {
  Bench b;
  b.make_kernel(0, kp::kernel::TimeMode::Live, state.range(0) == 1);
  std::atomic<bool> ready{false};
  std::atomic<long> rounds_wanted{0};
  std::atomic<long> rounds_done{0};
  struct Pair {
    HANDLE ping, pong;
    std::atomic<long>* wanted;
    std::atomic<long>* done;
  };
  Pair pair{};
  b.add_program(u"pingpong", [&](const std::u16string&) {
    pair.ping = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    pair.pong = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    pair.wanted = &rounds_wanted;
    pair.done = &rounds_done;
    CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
          auto* pr = static_cast<Pair*>(p);
          for (;;) {
            WaitForSingleObject(pr->ping, INFINITE);
            SetEvent(pr->pong);
          }
        },
        &pair, 0, nullptr);
    ready = true;
    for (;;) {
      while (rounds_done.load() >= rounds_wanted.load()) Sleep(1);
      const long n = rounds_wanted.load() - rounds_done.load();
      for (long i = 0; i < n; ++i) {
        SetEvent(pair.ping);
        WaitForSingleObject(pair.pong, INFINITE);
      }
      rounds_done += n;
      rounds_done.notify_all();
    }
    return 0;
  });
  b.start(u"pingpong");
  while (!ready) std::this_thread::sleep_for(1ms);
  for (auto _ : state) {
    const long target = rounds_done.load() + 1000;
    rounds_wanted = target;
    // Asleep, so that on a small host the harness takes no core from the device.
    for (long done = rounds_done.load(); done < target; done = rounds_done.load()) rounds_done.wait(done);
  }
  // Each iteration is 1000 round trips = 2000 handoffs.
  state.SetItemsProcessed(state.iterations() * 2000);
  state.counters["per_handoff"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2000,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BatonHandoff)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// A simulated hour of a device with threads waking every 500 ms, 1 s and 30 s.
void BM_SimulatedHour(benchmark::State& state) {
  for (auto _ : state) {
    Bench b;
    b.make_kernel(0, kp::kernel::TimeMode::Simulated);
    long wakes = 0;
    b.add_program(u"three", [&](const std::u16string&) {
      static const DWORD periods[] = {500, 1000, 30000};
      struct Ctx {
        DWORD period;
        long* wakes;
      } ctx[3] = {{periods[0], &wakes}, {periods[1], &wakes}, {periods[2], &wakes}};
      for (auto& c : ctx)
        CreateThread(
            nullptr, 0,
            [](LPVOID p) -> DWORD {
              auto* c = static_cast<Ctx*>(p);
              for (;;) {
                Sleep(c->period);
                ++*c->wakes;
              }
            },
            &c, 0, nullptr);
      Sleep(INFINITE);
      return 0;
    });
    b.start(u"three");
    b.kernel().scheduler().advance(1h);
    benchmark::DoNotOptimize(wakes);
    state.counters["wakes"] = static_cast<double>(wakes);
  }
  state.counters["sim_s_per_real_s"] =
      benchmark::Counter(3600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatedHour)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
