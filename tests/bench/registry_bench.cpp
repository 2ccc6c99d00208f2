// What write-through costs: every change rewrites and syncs the whole file.
#include <benchmark/benchmark.h>

#include "ce/registry.h"
#include "registry/registry.h"
#include "support/kernel_fixture.h"

namespace {

// Times registry calls against a registry kept in a file in the fixture's own directory. Each
// benchmark sets up a kernel, builds a registry on it and makes its calls inside outside(). The
// Reg functions are never handed that registry, yet it must exist before they run.
struct Bench : ktest::KernelFixture {
  void TestBody() override {}
};

// A change that reaches the file (ROM defaults plus `extra` keys of values).
void BM_SetValueWrittenThrough(benchmark::State& state) {
  Bench b;
  b.SetUp();
  // Declared after the fixture, so it is destroyed first, while the kernel it refers to still
  // exists.
  kp::registry::Registry reg(b.kernel(), b.dir_.path() / "registry.txt");
  b.outside([&] {
    // Runs before the timed loop: Arg 200 adds keys K0 to K199, Arg 0 adds none.
    for (int i = 0; i < state.range(0); ++i)
      reg.set_string(u"HKLM\\Software\\Bulk\\K" + kp::text::from_utf8(std::to_string(i)), u"Value",
                     u"some text of a typical length");
  });
  DWORD n = 0;
  b.outside([&] {
    for (auto _ : state) {
      // A new number each pass, since an unchanged value would not be written.
      ++n;
      RegSetValueExW(HKEY_LOCAL_MACHINE, u"Counter", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4);
    }
  });
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetValueWrittenThrough)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

// An unchanged value is not written again.
void BM_SetSameValue(benchmark::State& state) {
  Bench b;
  b.SetUp();
  kp::registry::Registry reg(b.kernel(), b.dir_.path() / "registry.txt");
  const DWORD one = 1;
  b.outside([&] {
    for (auto _ : state)
      RegSetValueExW(HKEY_LOCAL_MACHINE, u"Same", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  });
}
BENCHMARK(BM_SetSameValue);

void BM_OpenQueryClose(benchmark::State& state) {
  Bench b;
  b.SetUp();
  kp::registry::Registry reg(b.kernel(), b.dir_.path() / "registry.txt");
  b.outside([&] {
    for (auto _ : state) {
      HKEY k = nullptr;
      RegOpenKeyExW(HKEY_CLASSES_ROOT, u"txtfile\\shell\\open\\Command", 0, KEY_READ, &k);
      WCHAR text[64];
      // In bytes, and set again each pass because the query overwrites it with the length of the
      // data.
      DWORD size = sizeof text;
      RegQueryValueExW(k, u"default", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
      RegCloseKey(k);
      benchmark::DoNotOptimize(text);
    }
  });
}
BENCHMARK(BM_OpenQueryClose);

}  // namespace

BENCHMARK_MAIN();
