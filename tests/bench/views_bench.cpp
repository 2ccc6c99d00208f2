// The common controls: sorting and tree rows at scale, filling a file list
// through its messages, and painting a report list with custom draw.
#include <benchmark/benchmark.h>

#include <numeric>
#include <random>
#include <string>

#include "controls/listview_model.h"
#include "controls/treeview_model.h"
#include "views/views_fixture.h"

namespace {

using kp::controls::ListItem;
using kp::controls::ListViewModel;
using kp::controls::TreeItemData;
using kp::controls::TreeViewModel;

// Times the list and tree models on their own, then a list control on a simulated device. The
// model benchmarks build their input before the timed loop, shuffling the list with a fixed seed
// so that runs can be compared, and time sorting or the rebuilding of rows. The control benchmarks
// share a holder that creates a three-column report list, answers its custom-draw notifications,
// and fills it by messages sent from a device thread.
ListViewModel shuffled_list(int n) {
  ListViewModel m;
  std::vector<LPARAM> keys(static_cast<std::size_t>(n));
  std::iota(keys.begin(), keys.end(), 0);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(1));
  for (int i = 0; i < n; ++i) {
    ListItem it;
    it.subitems[0].text = u"file.txt";
    it.param = keys[static_cast<std::size_t>(i)];
    m.insert_item(i, std::move(it));
  }
  return m;
}

void BM_SortByData(benchmark::State& state) {
  const ListViewModel start = shuffled_list(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A sorted list would make the next round a different job, so each round sorts a fresh copy,
    // and the copying is kept off the clock.
    state.PauseTiming();
    ListViewModel m = start;
    state.ResumeTiming();
    // Compares instead of returning a - b, whose result could overflow or lose its sign when
    // narrowed.
    benchmark::DoNotOptimize(m.sort_by_param([](LPARAM a, LPARAM b) { return a < b ? -1 : a > b ? 1 : 0; }));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortByData)->Arg(1000)->Arg(10000);

void BM_SortAllEqual(benchmark::State& state) {
  ListViewModel m = shuffled_list(static_cast<int>(state.range(0)));
  // The answer is 0 whatever order the items are in, so the same list can be sorted again without
  // being restored.
  for (auto _ : state) benchmark::DoNotOptimize(m.sort_by_param([](LPARAM, LPARAM) { return 0; }));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortAllEqual)->Arg(10000);

// 50 expanded folders of 100 files: collapsing and expanding one rebuilds the rows.
void BM_TreeRowsAfterExpansion(benchmark::State& state) {
  TreeViewModel m;
  std::vector<HTREEITEM> folders;
  for (int f = 0; f < 50; ++f) {
    TreeItemData d;
    d.text = u"folder";
    HTREEITEM h = m.insert(nullptr, TVI_LAST, d);
    folders.push_back(h);
    for (int i = 0; i < 100; ++i) m.insert(h, TVI_LAST, TreeItemData{});
    m.set_expanded(h, true);
  }
  // Matches the state the folders were left in above, so the first round collapses folder 25. The
  // rows then go from 5,050 (50 folders and 5,000 files) to 4,950 and back.
  bool open = true;
  for (auto _ : state) {
    open = !open;
    m.set_expanded(folders[25], open);
    benchmark::DoNotOptimize(m.visible_rows().size());
  }
}
BENCHMARK(BM_TreeRowsAfterExpansion);

struct Device : vtest::ViewsFixture {
  void TestBody() override {}
};

// A report list of the file browser's shape on a simulated device.
struct FileList {
  Device device;
  HWND list = nullptr;
  FileList() {
    device.SetUp();
    // Custom draw is agreed in steps: the answer at CDDS_PREPAINT asks for a notice per item, the
    // one at CDDS_ITEMPREPAINT for a notice per subitem. Without either, the colouring below would
    // not be reached. Column 1 gets a tinted background, the others white, and the control draws
    // the text itself.
    device.answer = [](NMHDR* hdr) -> LRESULT {
      if (hdr->code != NM_CUSTOMDRAW) return 0;
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
      cd->clrTextBk = cd->iSubItem == 1 ? RGB(224, 224, 255) : RGB(255, 255, 255);
      return CDRF_DODEFAULT;
    };
    device.run([&] {
      list = device.make(WC_LISTVIEWW, LVS_REPORT | LVS_SHAREIMAGELISTS, {4, 70, 236, 250}, 1001);
      const char16_t* names[] = {u"Name", u"Size", u"Date"};
      for (int c = 0; c < 3; ++c) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText = const_cast<LPWSTR>(names[c]);
        col.cx = c == 0 ? 80 : 60;
        col.fmt = c == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        ListView_InsertColumn(list, c, &col);
      }
    });
  }
  ~FileList() { device.TearDown(); }
  void fill(int n) {
    ListView_DeleteAllItems(list);
    // Redrawing is off while rows are added, so the control does not update itself after each
    // insertion; the matching TRUE below has to follow or the list would stay unpainted.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < n; ++i) {
      LVITEMW it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      it.iItem = i;
      it.pszText = const_cast<LPWSTR>(u"document.txt");
      it.lParam = i;
      // The other columns are set at the index the insertion returned, which stays right should
      // the control place a row elsewhere than at i.
      const int at = ListView_InsertItem(list, &it);
      ListView_SetItemText(list, at, 1, u"12K");
      ListView_SetItemText(list, at, 2, u"05/03/2004");
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  }
};

void BM_FillFileList(benchmark::State& state) {
  FileList f;
  const int n = static_cast<int>(state.range(0));
  // fill() empties the list first, so from the second round on the time includes deleting the n
  // rows of the round before.
  for (auto _ : state) f.device.on_device([&] { f.fill(n); });
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FillFileList)->Arg(200)->UseRealTime();

void BM_PaintFileListWithCustomDraw(benchmark::State& state) {
  FileList f;
  f.device.on_device([&] { f.fill(200); });
  for (auto _ : state) {
    f.device.on_device([&] {
      InvalidateRect(f.list, nullptr, TRUE);
      // Sends WM_PAINT at once, so the painting happens inside the timed call instead of waiting
      // for a message loop.
      UpdateWindow(f.list);
    });
  }
}
BENCHMARK(BM_PaintFileListWithCustomDraw)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
