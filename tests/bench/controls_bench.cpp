// The controls' hot paths: a launcher-sized dialog made from its template
// and painted, a pop-up menu opened and chosen from, a message box shown
// and answered.
#include <benchmark/benchmark.h>

#include "ce/dialogs.h"
#include "ce/menus.h"
#include "ce/resources.h"
#include "controls/menu_tracker.h"
#include "support/device_fixture.h"

namespace {

// Borrows the test fixture outside a test runner, so setup and teardown are called by hand. The
// empty TestBody makes the class concrete.
struct Bench : ktest::DeviceFixture {
  Bench() { SetUp(); }
  ~Bench() override { TearDown(); }
  void TestBody() override {}
};

// Private messages from the WM_APP range, which system messages do not use.
constexpr UINT kOpenDialog = WM_APP + 1, kOpenMenu = WM_APP + 2, kOpenBox = WM_APP + 3;

// Twelve slot buttons, two icon buttons and two texts, as the launcher has.
std::vector<kp::res::DialogItem> launcher_items() {
  std::vector<kp::res::DialogItem> items;
  static const char16_t* const names[] = {u"Aplica1", u"Aplica2", u"Aplica3",  u"Aplica4",  u"Aplica5",  u"Aplica6",
                                          u"Aplica7", u"Aplica8", u"Aplica9", u"Aplica10", u"Aplica11", u"Aplica12"};
  // Three columns 48 units apart and four rows 33 apart. For i = 7 that is column 1, row 2: id
  // 1010 at (50, 79).
  for (int i = 0; i < 12; ++i)
    items.push_back({1003 + i, WC_BUTTONW, names[i], static_cast<short>(2 + (i % 3) * 48),
                     static_cast<short>(13 + (i / 3) * 33), 47, 32,
                     BS_PUSHBUTTON | BS_MULTILINE | BS_BOTTOM | WS_TABSTOP | WS_VISIBLE});
  items.push_back({1023, WC_BUTTONW, u"", 1, 144, 28, 25, BS_PUSHBUTTON | WS_VISIBLE});
  items.push_back({1027, WC_STATICW, u"100 %", 28, 144, 44, 24, SS_CENTER | SS_NOTIFY | WS_VISIBLE});
  items.push_back({1024, WC_BUTTONW, u"", 71, 144, 24, 24, BS_PUSHBUTTON | WS_VISIBLE});
  items.push_back({1028, WC_STATICW, u"12:00:00", 95, 144, 46, 24, SS_LEFT | SS_NOTIFY | WS_VISIBLE});
  return items;
}
// These constants are initialised from top to bottom, so each must stay below the ones it refers
// to. They live at namespace scope and outlast the programs that register the table.
const std::vector<kp::res::DialogItem> kItems = launcher_items();
const kp::res::Dialog kDialogs[] = {{.id = 102, .style = WS_POPUP | WS_VISIBLE | WS_BORDER, .cx = 160, .cy = 182,
                                     .items = kItems}};
std::vector<kp::res::MenuItem> menu_items() {
  std::vector<kp::res::MenuItem> items;
  // Command ids run from 32771 to 32782.
  for (UINT i = 0; i < 12; ++i) items.push_back(kp::res::item(32771 + i, u"Configuration"));
  return items;
}
const std::vector<kp::res::MenuItem> kMenuItems = menu_items();
// The bar holds a single pop-up entry, the one GetSubMenu(menu, 0) fetches in server_proc.
const kp::res::MenuItem kBar[] = {kp::res::MenuItem{0, u"Menu", MF_POPUP, kMenuItems.data(), kMenuItems.size()}};
const kp::res::Menu kMenus[] = {{145, kBar}};
const kp::res::ResourceTable kTable{.dialogs = kDialogs, .menus = kMenus};

LRESULT server_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case kOpenDialog: {
      HWND dlg = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(102), nullptr, nullptr, 0);
      UpdateWindow(dlg);
      // UpdateWindow paints just the window it is given, so the controls are updated one by one to
      // bring their painting into the measurement.
      for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
      DestroyWindow(dlg);
      return 0;
    }
    case kOpenMenu: {
      HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(145));
      // Runs its own message loop until a choice is made, so this handler is still active while
      // the benchmark picks an item. TPM_RETURNCMD hands the choice back as the result instead of
      // sending WM_COMMAND.
      TrackPopupMenuEx(GetSubMenu(menu, 0), TPM_RETURNCMD, 10, 40, h, nullptr);
      DestroyMenu(menu);
      return 0;
    }
    case kOpenBox:
      // Blocks until answered; Enter presses the default button, which is Yes here.
      MessageBoxW(h, u"Exit Kestrum Agent", u"Kestrum", MB_YESNO | MB_ICONQUESTION);
      return 0;
    default:
      return DefWindowProcW(h, m, wp, lp);
  }
}

// Starts a program that does the work on a device thread, since window procedures cannot run for
// an outside caller. Returns null if its window is not found.
HWND server(Bench& b) {
  b.add_program(u"server", [](const std::u16string&) {
    RegisterModuleResources(GetModuleHandleW(nullptr), &kTable);
    WNDCLASSW wc{};
    wc.lpfnWndProc = server_proc;
    wc.lpszClassName = u"Server";
    RegisterClassW(&wc);
    CreateWindowExW(0, u"Server", u"Server", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    return 0;
  });
  b.start(u"server");
  // Lets the program reach its message loop, so that the window exists before the lookup.
  b.idle();
  HWND h = nullptr;
  b.outside([&] { h = b.device().user().find_window(u"", u"Server"); });
  return h;
}

void BM_LauncherDialogFromTemplate(benchmark::State& state) {
  Bench b;
  HWND s = server(b);
  for (auto _ : state) {
    // Posting returns at once; waiting for idle is what brings the dialog's work into the timed
    // loop.
    b.outside([&] { b.device().user().post(s, kOpenDialog, 0, 0); });
    b.idle();
  }
}
BENCHMARK(BM_LauncherDialogFromTemplate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PopupMenuOpenedAndChosen(benchmark::State& state) {
  Bench b;
  HWND s = server(b);
  bool chosen = true;
  for (auto _ : state) {
    b.outside([&] { b.device().user().post(s, kOpenMenu, 0, 0); });
    b.idle();
    // Runs while the program waits inside the menu loop. After one failure `chosen` stays false
    // and choose is not called again, so the error is reported at the end.
    b.outside([&] { chosen = chosen && b.device().basic_controls().tracker().choose(3); });
    b.idle();
  }
  if (!chosen) state.SkipWithError("the menu did not open");
}
BENCHMARK(BM_PopupMenuOpenedAndChosen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MessageBoxShownAndAnswered(benchmark::State& state) {
  Bench b;
  HWND s = server(b);
  for (auto _ : state) {
    b.outside([&] { b.device().user().post(s, kOpenBox, 0, 0); });
    b.idle();
    // The preceding idle is needed: the box must be up before the key arrives, or Enter would go
    // elsewhere.
    b.outside([&] { b.device().user().press_key(VK_RETURN); });
    b.idle();
  }
  HWND left = nullptr;
  // Searches by the box's title, with an empty class matching any window, to detect an iteration
  // whose box was not dismissed.
  b.outside([&] { left = b.device().user().find_window(u"", u"Kestrum"); });
  if (left) state.SkipWithError("a box stayed open");
}
BENCHMARK(BM_MessageBoxShownAndAnswered)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
