// What the shared records and the event log cost: the record codec, a save
// (re-read, write a whole new file, put it in place) and one logged event.
#include <benchmark/benchmark.h>

#include "common/config_file.h"
#include "shell/event_log.h"
#include "support/device_fixture.h"

namespace {

struct Bench : ktest::DeviceFixture {
  void TestBody() override {}
};

void BM_RecordEncode(benchmark::State& state) {
  const ConfigRecord r = ConfigRecord::Initial(u"\\Storage Card", u"80716");
  for (auto _ : state) benchmark::DoNotOptimize(r.Encode());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ConfigRecord::kSize));
}
BENCHMARK(BM_RecordEncode);

void BM_RecordDecode(benchmark::State& state) {
  const ConfigRecord::Bytes b = ConfigRecord::Initial(u"\\Storage Card", u"80716").Encode();
  for (auto _ : state) benchmark::DoNotOptimize(ConfigRecord::Decode(b));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ConfigRecord::kSize));
}
BENCHMARK(BM_RecordDecode);

void BM_SaveConfigRecord(benchmark::State& state) {
  Bench b;
  b.SetUp();
  ConfigRecord record;
  ResetBlock block;
  b.outside([&] { LoadAtStartUp(u"\\Storage Card", {}, record, block); });
  LONG port = 0;
  b.outside([&] {
    for (auto _ : state) {
      if (!SaveConfigRecord(u"\\Storage Card", record, [&](ConfigRecord& r) { r.serverPort = ++port; }))
        state.SkipWithError("save failed");
    }
  });
  b.TearDown();
}
BENCHMARK(BM_SaveConfigRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LogEvent(benchmark::State& state) {
  Bench b;
  b.SetUp();
  b.outside([&] { b.device().storage().make_directories(u"\\Storage Card\\kvo"); });
  b.add_program(u"logger", [&](const std::u16string&) {
    CEventLog events(u"\\Storage Card", u"PPC-0042");
    // The loop runs on the device thread, so only real time means anything.
    for (auto _ : state) events.LogEvent(EVENT_RUN_APPLICATION, u"", u"Calculator");
    return 0;
  });
  b.start(u"logger");
  b.idle();
  b.TearDown();
}
BENCHMARK(BM_LogEvent)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
