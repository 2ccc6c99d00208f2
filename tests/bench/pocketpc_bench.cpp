// What the shell services and the power manager cost: a soft reset of a busy
// device, a notification update with its bubble laid out again, a document
// opened by association, a file's icon looked up, the countdown's HTML read.
#include <benchmark/benchmark.h>

#include "base/text.h"
#include "ce/aygshell.h"
#include "pocketpc/notification_html.h"
#include "support/device_fixture.h"
#include "power/shell_ready.h"

namespace {

struct Bench : ktest::DeviceFixture {
  void TestBody() override {}
};

constexpr const char16_t* kCountdown =
    u"<html><body><ahref=\"cmd:11\"></a><p><form method=\"POST\" action=><p>120 Seconds\r\nTo be Updated.</p>"
    u"<p align=right><input type=button name='cmd:10' value='Ok'> "
    u"<input type=button name='cmd:11' value='Cancel'></p></body></html>";

// Every process ends and the shell and `state.range(0)` start-up programs start again.
void BM_SoftReset(benchmark::State& state) {
  Bench b;
  b.SetUp();
  b.add_program(u"idle", [](const std::u16string&) {
    kp::power::announce_shell_ready();
    Sleep(INFINITE);
    return 0;
  });
  for (int i = 0; i < state.range(0); ++i)
    b.write(u"\\Windows\\StartUp\\p" + kp::text::from_utf8(std::to_string(i)) + u".lnk", "18#\\Windows\\idle.exe");
  b.outside([&] { b.device().power().set_boot_programs({u"\\Windows\\idle.exe"}); });
  b.device().boot();
  b.idle();
  for (auto _ : state) {
    b.device().reset_soft();
    b.idle();
  }
  state.SetItemsProcessed(state.iterations());
  b.TearDown();
}
BENCHMARK(BM_SoftReset)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

// The update countdown's once-every-tick change: new text, the bubble laid out and drawn.
void BM_NotificationUpdate(benchmark::State& state) {
  Bench b;
  b.SetUp();
  SHNOTIFICATIONDATA d{};
  d.cbStruct = SHNOTIFICATIONDATA_DEVICE_SIZE;
  d.dwID = 471113;
  d.csDuration = 10;
  d.pszHTML = kCountdown;
  d.pszTitle = u"System Will be Soft Reset in...";
  b.outside([&] { b.device().shell().notifications().add(d, 0); });
  b.idle();
  for (auto _ : state) {
    b.outside([&] {
      b.device().shell().notifications().update(SHNUM_HTML | SHNUM_TITLE, d);
      b.device().user().screen();
    });
    b.idle();
  }
  state.SetItemsProcessed(state.iterations());
  b.TearDown();
}
BENCHMARK(BM_NotificationUpdate)->Unit(benchmark::kMicrosecond);

// A .txt opened through HKEY_CLASSES_ROOT: the program starts and ends.
void BM_OpenDocument(benchmark::State& state) {
  Bench b;
  b.SetUp();
  b.add_program(u"pword", [](const std::u16string&) { return 0; });
  b.write(u"\\My Documents\\a.txt", "text");
  for (auto _ : state) {
    b.outside([&] { benchmark::DoNotOptimize(b.device().shell().executor().open(u"\\My Documents\\a.txt")); });
    b.idle();
  }
  state.SetItemsProcessed(state.iterations());
  b.TearDown();
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMicrosecond);

// The launcher fills twelve slots this way at start-up.
void BM_FileIconOfDocument(benchmark::State& state) {
  Bench b;
  b.SetUp();
  b.write(u"\\My Documents\\a.txt", "text");
  b.outside([&] {
    DWORD error = 0;
    for (auto _ : state)
      benchmark::DoNotOptimize(b.device().shell().icons().describe(u"\\My Documents\\a.txt", 0, false, error));
  });
  state.SetItemsProcessed(state.iterations());
  b.TearDown();
}
BENCHMARK(BM_FileIconOfDocument);

void BM_ParseCountdownHtml(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kp::pocketpc::parse_notification_html(kCountdown));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseCountdownHtml);

}  // namespace

BENCHMARK_MAIN();
