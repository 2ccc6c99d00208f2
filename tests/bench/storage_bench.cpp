// Searching a crowded folder and appending one event-log line.
#include <benchmark/benchmark.h>

#include <string>

#include "ce/crt.h"
#include "ce/storage.h"
#include "support/storage_fixture.h"

namespace {

// Times two wildcard searches in a folder of 1,000 files and an append to a long text log, through
// the Windows file calls and the C runtime. The benchmarks write their files straight into the
// host directory behind the RAM storage, reopen the storage, and run the timed loop inside
// outside(). SetUp and TearDown are called by hand, since no test runner does it.
struct Bench : ktest::StorageFixture {
  void TestBody() override {}
};

// FindFirstFileW("\kvo\STAT*") among 1,000 files, one of them a session marker.
void BM_FindSessionMarkerAmongThousandFiles(benchmark::State& state) {
  Bench b;
  b.SetUp();
  // The extension follows i % 4: w0000.rou, w0001.car, w0002.tra, w0003.new, then .rou again. None
  // of these names begins with STAT, so the marker written below is the single match and the
  // thousandth file.
  for (int i = 0; i < 999; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "w%04d.%s", i,
                  i % 4 == 0   ? "rou"
                  : i % 4 == 1 ? "car"
                  : i % 4 == 2 ? "tra"
                               : "new");
    Bench::host_write(b.ram() / "kvo" / name, "work");
  }
  Bench::host_write(b.ram() / "kvo" / "STAT0001", "");
  b.reopen_storage();
  b.outside([&] {
    WIN32_FIND_DATAW d;
    for (auto _ : state) {
      HANDLE h = FindFirstFileW(u"\\kvo\\STAT*", &d);
      if (h == INVALID_HANDLE_VALUE) state.SkipWithError("marker not found");
      FindClose(h);
    }
  });
  b.TearDown();
}
BENCHMARK(BM_FindSessionMarkerAmongThousandFiles)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The same folder searched with no name prefix to skip to: every entry is matched.
void BM_FindWorkFilesAmongThousandFiles(benchmark::State& state) {
  Bench b;
  b.SetUp();
  // i % 4 is zero for 250 of the 1,000 names, such as w0.rou and w4.rou. The other 750 end in
  // .car.
  for (int i = 0; i < 1000; ++i)
    Bench::host_write(b.ram() / "kvo" / ("w" + std::to_string(i) + (i % 4 ? ".car" : ".rou")), "x");
  b.reopen_storage();
  b.outside([&] {
    WIN32_FIND_DATAW d;
    for (auto _ : state) {
      HANDLE h = FindFirstFileW(u"\\kvo\\*.rou", &d);
      if (h == INVALID_HANDLE_VALUE) state.SkipWithError("nothing found");
      FindClose(h);
    }
  });
  b.TearDown();
}
BENCHMARK(BM_FindWorkFilesAmongThousandFiles)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// One event: open "a+t", fputws one line, close, on a log of 100,000 lines.
void BM_EventLogAppend(benchmark::State& state) {
  Bench b;
  b.SetUp();
  const std::string line = "\"PPC-0001\",\"5\",\"2024/03/15\",\"09:05:07\",\"Run Application Calculator\"\r\n";
  std::string log;
  // Reserving the full size up front keeps the 100,000 appends from reallocating the string.
  log.reserve(line.size() * 100000);
  for (int i = 0; i < 100000; ++i) log += line;
  Bench::host_write(b.ram() / "kvo" / "kestrum.log", log);
  b.reopen_storage();
  // This line ends in a bare \n while the prepared ones end in \r\n, because text mode writes \n
  // as \r\n.
  const std::u16string wide = u"\"PPC-0001\",\"1\",\"2024/03/15\",\"09:05:07\",\"StartUp Kestrum\"\n";
  b.outside([&] {
    for (auto _ : state) {
      FILE* f = _wfopen(u"\\kvo\\kestrum.log", u"a+t");
      if (!f) state.SkipWithError("cannot open the log");
      // The log is not restored between rounds, so it grows by one line an iteration.
      fputws(wide.c_str(), f);
      std::fclose(f);
    }
  });
  b.TearDown();
}
BENCHMARK(BM_EventLogAppend)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
