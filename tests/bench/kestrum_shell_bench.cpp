// What the shell's start costs on the simulated device: Kestrum.exe from its
// process start to a launcher waiting for the user (record and reset block
// read, the log written, the bar told, the screen drawn), and closed again;
// one second of the device with the launcher in front (its heartbeat: the
// clock label, the foreground test, the timers re-armed); and a slot caption.
#include <benchmark/benchmark.h>

#include "shell/slot_caption.h"
#include "shell/stand_ins.h"

namespace {

struct Bench : ktest::KestrumDeviceFixture {
  void TestBody() override {}
};

HWND Launcher(Bench& b) {
  HWND found = nullptr;
  b.outside([&] {
    for (const auto& w : b.device().user().windows())
      if (w.title == u"Kestrum" && b.device().user().control(w.handle, 1003)) found = w.handle;
  });
  return found;
}

const std::u16string kProgram = u"\\Storage Card\\kvo\\Kestrum.exe";

// Kestrum.exe on the card of a device booted with the stand-in shell and bar.
void Install(Bench& b, ktest::StandInLog& log) {
  b.SetUp();
  b.install_module("Kestrum.exe", kProgram);
  ktest::AddStandInBar(b, u"\\Storage Card\\kvo\\Taskrail.exe", log);
  ktest::BootWithStandInShell(b, log);
  b.list_for_start_up(kProgram);
}

void BM_ShellStartAndClose(benchmark::State& state) {
  Bench b;
  ktest::StandInLog log;
  Install(b, log);
  for (auto _ : state) {
    auto shell = b.start(kProgram).process;
    b.advance(std::chrono::milliseconds(600));
    HWND launcher = Launcher(b);
    if (!launcher) {
      state.SkipWithError("no launcher");
      break;
    }
    b.outside([&] { b.device().user().post(launcher, WM_CLOSE, 0, 0); });
    b.idle();
    if (!shell->ended()) {
      state.SkipWithError("the shell did not end");
      break;
    }
  }
  b.TearDown();
}
BENCHMARK(BM_ShellStartAndClose)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LauncherSecond(benchmark::State& state) {
  Bench b;
  ktest::StandInLog log;
  Install(b, log);
  auto shell = b.start(kProgram).process;
  b.advance(std::chrono::seconds(2));
  if (!Launcher(b)) state.SkipWithError("no launcher");
  for (auto _ : state) b.advance(std::chrono::seconds(1));
  const HWND launcher = Launcher(b);
  b.outside([&] { b.device().user().post(launcher, WM_CLOSE, 0, 0); });
  b.idle();
  b.TearDown();
}
BENCHMARK(BM_LauncherSecond)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SlotCaption(benchmark::State& state) {
  const std::u16string path = u"\\Program Files\\Field Service\\abcdefghijklmnopqrstuvwxyz.exe";
  for (auto _ : state) benchmark::DoNotOptimize(SlotCaption(path));
}
BENCHMARK(BM_SlotCaption);

}  // namespace

BENCHMARK_MAIN();
