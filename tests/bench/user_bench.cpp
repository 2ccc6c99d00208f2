// The window manager's hot paths: composing the screen after one label
// changed, and a SendMessageW round trip between two programs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/user.h"
#include "gdi/gdi.h"
#include "support/kernel_fixture.h"
#include "user/window_manager.h"

using namespace std::chrono_literals;

namespace {

// Times the window manager on a bare kernel: composing a small or a full change, repainting a
// label and composing it, and sending messages between two programs. The fixture's set-up runs in
// the constructor, but the drawing and window layers are built separately by rooms(), so that a
// benchmark can put another kernel in place first. The programs register a class whose procedure
// paints a flat colour or answers WM_APP, then stay in their message loop while the benchmark
// works from the outside.
struct Bench : ktest::KernelFixture {
  Bench() { SetUp(); }
  void TestBody() override {}
  // Builds on whatever kernel() returns at this moment, so it has to follow make_kernel and come
  // before a program creates a window.
  void rooms() {
    gdi = std::make_unique<kp::gdi::Gdi>(kernel());
    wm = std::make_unique<kp::user::WindowManager>(kernel(), *gdi);
  }
  // Takes the layers down in the reverse of their construction, the window manager before the Gdi
  // it was built with. Both are gone when the base class's destructor runs.
  ~Bench() override {
    wm.reset();
    gdi.reset();
  }
  std::unique_ptr<kp::gdi::Gdi> gdi;
  std::unique_ptr<kp::user::WindowManager> wm;
};

// Paints the client area in the colour kept in GWL_USERDATA.
LRESULT fill_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // The reply is wp + 1, so a request with 0 gets 1 and can be told from the 0 of a message nobody
  // handled.
  if (m == WM_APP) return static_cast<LRESULT>(wp + 1);
  if (m != WM_PAINT) return DefWindowProcW(h, m, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongW(h, GWL_USERDATA)));
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, b);
  // FillRect takes the brush as an argument and does not select it into the DC, so it can be
  // deleted before EndPaint. Without this each paint would leave a brush behind.
  DeleteObject(b);
  EndPaint(h, &ps);
  return 0;
}

HWND window(const WCHAR* title, DWORD style, RECT r, HWND parent, COLORREF colour) {
  HWND h = CreateWindowExW(0, u"Fill", title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                           nullptr, nullptr, nullptr);
  // Stored after creation but before the program reaches pump(), which dispatches the first
  // WM_PAINT that reads it.
  SetWindowLongW(h, GWL_USERDATA, static_cast<LONG_PTR>(colour));
  return h;
}

void register_fill() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &fill_proc;
  wc.lpszClassName = u"Fill";
  RegisterClassW(&wc);
}

// Keeps the program alive to serve its windows until GetMessageW returns 0 for WM_QUIT. Messages
// sent from another program are also handled inside GetMessageW.
int pump() {
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
  return 0;
}

// A launcher-like screen: a full-screen dialog, twelve buttons, two status
// labels, and a bar in front.
HWND launcher(Bench& b) {
  // The program sets this local through its reference capture before it enters pump(), and idle()
  // below waits for that. The lambda must not touch it later, because the program goes on running
  // after this function has returned.
  HWND label = nullptr;
  b.add_program(u"launcher", [&](const std::u16string&) {
    register_fill();
    HWND dlg = window(u"Kestrum", WS_VISIBLE, {0, 26, 240, 320}, nullptr, RGB(143, 160, 144));
    for (int i = 0; i < 12; ++i) {
      // Three columns and four rows, with 6 pixels between buttons. Button 7 is in column 1 of row
      // 2, at x 84, y 128.
      const int x = 8 + (i % 3) * 76, y = 8 + (i / 3) * 60;
      window(u"", WS_CHILD | WS_VISIBLE, {x, y, x + 70, y + 54}, dlg, RGB(i * 20, 100, 200));
    }
    window(u"", WS_CHILD | WS_VISIBLE, {8, 260, 110, 288}, dlg, RGB(255, 255, 255));
    label = window(u"", WS_CHILD | WS_VISIBLE, {120, 260, 232, 288}, dlg, RGB(255, 255, 255));
    window(u"Taskrail", WS_VISIBLE | WS_POPUP, {0, 0, 240, 26}, nullptr, RGB(0, 0, 128));
    return pump();
  });
  b.start(u"launcher");
  b.idle();
  // Composes once here, which keeps the first composition of the new windows out of the timings.
  b.outside([&] { b.wm->screen(); });
  return label;
}

void BM_ComposeAfterOneLabelChanged(benchmark::State& state) {
  Bench b;
  b.rooms();
  HWND label = launcher(b);
  RECT area{};
  b.outside([&] { GetWindowRect(label, &area); });
  for (auto _ : state) {
    b.outside([&] {
      // The label is reported as changed without being repainted, so composition alone is timed.
      // The area is in screen coordinates, as GetWindowRect gives it.
      b.wm->painter().screen_changed(area);
      benchmark::DoNotOptimize(b.wm->screen().generation());
    });
  }
}
BENCHMARK(BM_ComposeAfterOneLabelChanged)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole of a clock tick's drawing: the label is invalidated, its thread
// repaints it, the screen composes what changed.
void BM_LabelRepaintAndCompose(benchmark::State& state) {
  Bench b;
  b.rooms();
  HWND label = launcher(b);
  for (auto _ : state) {
    b.outside([&] { InvalidateRect(label, nullptr, TRUE); });
    b.idle();
    b.outside([&] { benchmark::DoNotOptimize(b.wm->screen().generation()); });
  }
}
BENCHMARK(BM_LabelRepaintAndCompose)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// For comparison: everything on the screen composed again.
void BM_ComposeWholeScreen(benchmark::State& state) {
  Bench b;
  b.rooms();
  launcher(b);
  for (auto _ : state) {
    b.outside([&] {
      b.wm->painter().screen_changed({0, 0, 240, 320});
      benchmark::DoNotOptimize(b.wm->screen().generation());
    });
  }
}
BENCHMARK(BM_ComposeWholeScreen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One program sends WM_APP to another's window and waits for the reply.
void BM_SendMessageAcrossPrograms(benchmark::State& state) {
  Bench b;
  // Has to come before rooms(), which would otherwise build the window layers on the fixture's
  // first kernel.
  b.make_kernel(0, kp::kernel::TimeMode::Live);
  b.rooms();
  std::atomic<bool> ready{false};
  // The benchmark raises wanted and the client raises done; the difference is the number of
  // messages still to send.
  std::atomic<long> wanted{0};
  std::atomic<long> done{0};
  std::atomic<long> wrong{0};
  b.add_program(u"server", [&](const std::u16string&) {
    register_fill();
    window(u"Server", 0, {0, 0, 10, 10}, nullptr, 0);
    return pump();
  });
  b.add_program(u"client", [&](const std::u16string&) {
    HWND server = FindWindowW(nullptr, u"Server");
    ready = server != nullptr;
    for (;;) {
      while (done.load() >= wanted.load()) Sleep(1);
      // With wanted at 2000 and done at 1000 the client sends 1000 messages, numbered 0 to 999,
      // and expects the replies 1 to 1000.
      const long n = wanted.load() - done.load();
      for (long i = 0; i < n; ++i)
        if (SendMessageW(server, WM_APP, static_cast<WPARAM>(i), 0) != i + 1) ++wrong;
      // Raised once after the batch, so the waiting benchmark sees the whole batch finish, with
      // its wrong replies already counted.
      done += n;
    }
    return 0;
  });
  // The client looks the server's window up a single time, so it is not started until that window
  // can be found.
  b.start(u"server");
  while (!b.wm->find_window({}, u"Server")) std::this_thread::sleep_for(1ms);
  b.start(u"client");
  while (!ready) std::this_thread::sleep_for(1ms);
  constexpr long kRounds = 1000;
  const auto began = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const long target = done.load() + kRounds;
    wanted = target;
    while (done.load() < target) std::this_thread::yield();
  }
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - began;
  // An iteration covers kRounds messages, hence the extra factor: 10 iterations in 50,000
  // microseconds make 5 microseconds a round trip.
  state.counters["round_trip_us"] = spent.count() / (static_cast<double>(state.iterations()) * kRounds);
  if (wrong.load() != 0) state.SkipWithError("wrong replies");
}
// Real time is what counts here, because the messages travel between the two programs while this
// thread merely yields.
BENCHMARK(BM_SendMessageAcrossPrograms)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
