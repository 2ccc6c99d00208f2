// The ROM's hot paths: the task bar's one-second refresh on a settled
// screen, a program's start up to its first composed frame, and the
// calculator's arithmetic.
#include <benchmark/benchmark.h>

#include <chrono>

#include "ce/user.h"
#include "rom/calc/calc_engine.h"
#include "rom/rom_catalog.h"
#include "support/device_fixture.h"

using namespace std::chrono_literals;

namespace {

// Times two workloads of the built-in programs on a simulated device and one on the bare
// calculator engine. The fixture's set-up runs from the constructor, because no test runner drives
// it here, and the ROM is registered and installed there before a benchmark starts a program. The
// device benchmarks let the programs settle with idle or advance and then ask for the screen, so
// composing it belongs to the measured time.
struct Bench : ktest::DeviceFixture {
  Bench() {
    SetUp();
    outside([&] {
      kp::rom::register_rom(kernel());
      kp::rom::install_rom(device().storage());
    });
  }
  void TestBody() override {}
  void compose() {
    outside([&] { device().user().screen(); });
  }
};

void TaskBarRefresh(benchmark::State& state) {
  Bench b;
  b.start(kp::rom::kShellPath);
  b.idle();
  b.compose();
  for (auto _ : state) {
    b.advance(1s);
    b.compose();
  }
}
BENCHMARK(TaskBarRefresh)->Unit(benchmark::kMicrosecond);

void CalculatorStartToFirstFrame(benchmark::State& state) {
  Bench b;
  b.start(kp::rom::kShellPath);
  b.idle();
  for (auto _ : state) {
    auto r = b.start(kp::rom::kCalcPath);
    b.idle();
    b.compose();
    // Closing stays off the clock. The idle below lets WM_CLOSE be handled before the next round
    // starts the program again.
    state.PauseTiming();
    b.outside([&] {
      if (HWND w = b.device().user().find_window(u"Calculator", u"")) PostMessageW(w, WM_CLOSE, 0, 0);
    });
    b.idle();
    state.ResumeTiming();
  }
}
BENCHMARK(CalculatorStartToFirstFrame)->Unit(benchmark::kMicrosecond);

void CalculatorArithmetic(benchmark::State& state) {
  const std::u16string keys = u"123.45*67.8=/9+0.001=-5=";
  for (auto _ : state) {
    kp::rom::CalcEngine c;
    for (char16_t k : keys) c.key(k);
    benchmark::DoNotOptimize(c.display().data());
  }
}
BENCHMARK(CalculatorArithmetic);

}  // namespace

BENCHMARK_MAIN();
