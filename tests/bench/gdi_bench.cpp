// Screen composition after a small change, and the text calls behind it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ce/gdi.h"
#include "gdi/gdi.h"
#include "gdi/screen.h"
#include "support/kernel_fixture.h"

namespace {

struct Bench : ktest::KernelFixture {
  void TestBody() override {}
};

// The 240 x 320 screen with a desktop, a full-screen dialog and a task bar.
struct Scene {
  Bench bench;
  std::unique_ptr<kp::gdi::Gdi> gdi;
  std::shared_ptr<kp::gdi::Surface> desktop = std::make_shared<kp::gdi::Surface>(240, 320);
  std::shared_ptr<kp::gdi::Surface> dialog = std::make_shared<kp::gdi::Surface>(240, 294);
  std::shared_ptr<kp::gdi::Surface> taskbar = std::make_shared<kp::gdi::Surface>(240, 26);
  kp::gdi::Screen screen{240, 320};
  std::vector<kp::gdi::Screen::Layer> layers;
  HDC label_dc = nullptr;
  // The clock label of the dialog, in dialog and in screen pixels.
  RECT label{150, 270, 236, 288};
  RECT label_on_screen{150, 296, 236, 314};

  Scene() {
    bench.SetUp();
    gdi = std::make_unique<kp::gdi::Gdi>(bench.kernel());
    desktop->fill(0xFF3050A0u);
    dialog->fill(0xFFD0D0D0u);
    taskbar->fill(0xFF000080u);
    layers = {{desktop.get(), {0, 0, 240, 320}}, {dialog.get(), {0, 26, 240, 320}}, {taskbar.get(), {0, 0, 240, 26}}};
    bench.outside([&] { label_dc = gdi->create_dc(dialog, POINT{label.left, label.top}, label); });
    screen.compose(layers, {0, 0, 240, 320});
  }
  ~Scene() {
    bench.TearDown();
    gdi.reset();
  }
};

void BM_ComposeDirtyLabel(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.screen.compose(s.layers, s.label_on_screen);
    benchmark::DoNotOptimize(s.screen.generation());
  }
}
BENCHMARK(BM_ComposeDirtyLabel)->Repetitions(5)->ReportAggregatesOnly(true);

// What the clock tick costs end to end: the label repainted, then composed.
void BM_RedrawLabelAndCompose(benchmark::State& state) {
  Scene s;
  int second = 0;
  s.bench.outside([&] {
    for (auto _ : state) {
      const std::u16string text = u"12:34:" + std::u16string(1, static_cast<char16_t>(u'0' + second / 10 % 6)) +
                                  std::u16string(1, static_cast<char16_t>(u'0' + second % 10));
      ++second;
      RECT r{0, 0, s.label.right - s.label.left, s.label.bottom - s.label.top};
      FillRect(s.label_dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      SetBkMode(s.label_dc, TRANSPARENT);
      DrawTextW(s.label_dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      s.screen.compose(s.layers, s.label_on_screen);
    }
  });
}
BENCHMARK(BM_RedrawLabelAndCompose)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ComposeFullScreen(benchmark::State& state) {
  Scene s;
  for (auto _ : state) s.screen.compose(s.layers, {0, 0, 240, 320});
}
BENCHMARK(BM_ComposeFullScreen);

// An owner-drawn button measuring its caption.
void BM_DrawTextCalcRect(benchmark::State& state) {
  Scene s;
  s.bench.outside([&] {
    for (auto _ : state) {
      RECT r{0, 0, 70, 0};
      benchmark::DoNotOptimize(
          DrawTextW(s.label_dc, u"Internet Explorer", -1, &r, DT_WORDBREAK | DT_CENTER | DT_CALCRECT));
    }
  });
}
BENCHMARK(BM_DrawTextCalcRect);

}  // namespace

BENCHMARK_MAIN();
