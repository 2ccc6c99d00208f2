/*
 * Runs a small program with a host window on the emulated device and lets a test drive it from
 * outside. run() starts the program, which creates the host, performs the test's setup and then
 * pumps messages. After that, on_device() posts work into that message loop, while the stylus
 * helpers feed input from outside; each waits with idle() before it returns. Whatever the controls
 * send to the host ends up in `notes`, in the order the host finishes handling it, and `answer`
 * decides the reply to WM_NOTIFY. run() must come before anything that uses `host`.
 */
#include "views_fixture.h"

#include <algorithm>

namespace vtest {

namespace {

constexpr UINT kRunOnDevice = WM_APP + 1;
constexpr WCHAR kHostClass[] = u"ViewsHost";

// Copies what a test may want out of a notification, since the structure belongs to the sender.
// Which structure follows the NMHDR depends on both the sender's class and the code, so each cast
// below is guarded by both, and codes with other layouts are left out.
void record(Note& n, const NMHDR* hdr) {
  n.code = hdr->code;
  n.from = hdr->idFrom;
  n.sender = hdr->hwndFrom;
  WCHAR cls[32] = {};
  GetClassNameW(hdr->hwndFrom, cls, 32);
  const std::u16string_view c(cls);
  const UINT code = hdr->code;
  // Tested first because custom drawing uses the same leading structure for different classes.
  if (code == NM_CUSTOMDRAW) {
    const auto* cd = reinterpret_cast<const NMCUSTOMDRAW*>(hdr);
    n.stage = cd->dwDrawStage;
    n.item = static_cast<int>(cd->dwItemSpec);
    if (c == WC_LISTVIEWW) n.subitem = reinterpret_cast<const NMLVCUSTOMDRAW*>(hdr)->iSubItem;
  } else if (c == WC_HEADERW) {
    n.item = reinterpret_cast<const NMHEADERW*>(hdr)->iItem;
  } else if (c == WC_LISTVIEWW) {
    // Notification codes are unsigned and count down from LVN_FIRST: LVN_ITEMCHANGED is LVN_FIRST
    // - 1. The range test therefore has its upper end at LVN_FIRST. LVN_KEYDOWN and
    // LVN_GETDISPINFOW fall inside it but carry other structures.
    if (code == NM_CLICK || code == NM_DBLCLK || (code <= LVN_FIRST && code > LVN_FIRST - 100 &&
                                                  code != LVN_GETDISPINFOW && code != LVN_KEYDOWN)) {
      const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
      n.item = nm->iItem;
      n.subitem = nm->iSubItem;
      n.new_state = nm->uNewState;
      n.old_state = nm->uOldState;
    } else if (code == LVN_GETDISPINFOW) {
      const auto* di = reinterpret_cast<const NMLVDISPINFOW*>(hdr);
      n.item = di->item.iItem;
      n.subitem = di->item.iSubItem;
      n.action = di->item.mask;
    }
  } else if (c == WC_TREEVIEWW) {
    if (code == TVN_GETDISPINFOW) {
      const auto* di = reinterpret_cast<const NMTVDISPINFOW*>(hdr);
      n.tree_item = di->item.hItem;
      n.action = di->item.mask;
    } else if (code <= TVN_FIRST && code > TVN_FIRST - 100 && code != TVN_KEYDOWN) {
      const auto* nm = reinterpret_cast<const NMTREEVIEWW*>(hdr);
      n.action = nm->action;
      n.tree_item = nm->itemNew.hItem;
      n.tree_old = nm->itemOld.hItem;
    }
  }
}

}  // namespace

// Each part is built from the ones before it, so the order is fixed: kernel, drawing, windows,
// controls.
void ViewsFixture::SetUp() {
  KernelFixture::SetUp();
  gdi_ = std::make_unique<kp::gdi::Gdi>(kernel());
  wm_ = std::make_unique<kp::user::WindowManager>(kernel(), *gdi_);
  controls_ = std::make_unique<kp::controls::CommonControls>(kernel(), *wm_, *gdi_);
}

void ViewsFixture::TearDown() {
  // Programs end (and their exit hooks run) while every room still exists.
  kernel().terminate_all();
  // Taken down in reverse, so nothing outlives what it refers to.
  controls_.reset();
  wm_.reset();
  gdi_.reset();
  KernelFixture::TearDown();
}

LRESULT ViewsFixture::host_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<ViewsFixture*>(GetWindowLongW(h, GWL_USERDATA));
  // The window learns its fixture from the last argument of CreateWindowExW. Messages that arrive
  // before WM_CREATE find no fixture and get the default handling.
  if (!self && m == WM_CREATE) {
    self = static_cast<ViewsFixture*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongW(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  return self ? self->on_host_message(h, m, wp, lp) : DefWindowProcW(h, m, wp, lp);
}

LRESULT ViewsFixture::on_host_message(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      // The answer comes before the note is stored. Notifications that the answer itself sets off,
      // such as those from inserting items, are therefore listed ahead of the one being answered.
      const LRESULT r = answer ? answer(hdr) : 0;
      Note n;
      record(n, hdr);
      notes.push_back(n);
      return r;
    }
    case WM_COMMAND: {
      Note n;
      n.code = WM_COMMAND;
      n.from = LOWORD(wp);
      n.sender = reinterpret_cast<HWND>(lp);
      notes.push_back(n);
      return 0;
    }
    // lParam points to the function object that on_device() was given; it is borrowed, not owned.
    case kRunOnDevice:
      (*reinterpret_cast<const std::function<void()>*>(lp))();
      return 0;
    default: return DefWindowProcW(h, m, wp, lp);
  }
}

// The setup is captured by copy because the program keeps running after this call returns.
void ViewsFixture::run(const std::function<void()>& setup) {
  add_program(u"views", [this, setup](const std::u16string&) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ViewsFixture::host_proc;
    wc.lpszClassName = kHostClass;
    RegisterClassW(&wc);
    // `host` is set before setup() runs, so make() can use it as the parent there.
    host = CreateWindowExW(0, kHostClass, u"Host", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, this);
    if (setup) setup();
    MSG msg{};
    // Keeps the program alive to serve on_device() and input for the rest of the test; TearDown()
    // ends it.
    while (GetMessageW(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return 0;
  });
  ASSERT_TRUE(start(u"views").process);
  idle();
  ASSERT_NE(host, nullptr);
}

// Runs `fn` inside the program's message loop. Only its address is posted, so this relies on
// idle() having let the message be handled before the caller's object goes away.
void ViewsFixture::on_device(const std::function<void()>& fn) {
  outside([&] { wm().post(host, kRunOnDevice, 0, reinterpret_cast<LPARAM>(&fn)); });
  idle();
}

void ViewsFixture::tap_down(int x, int y) {
  outside([&] { wm().tap_down(x, y); });
  idle();
}

void ViewsFixture::tap_up(int x, int y) {
  outside([&] { wm().tap_up(x, y); });
  idle();
}

void ViewsFixture::drag(int x, int y) {
  outside([&] { wm().stylus_move(x, y); });
  idle();
}

// Press and release are each followed by idle(), so the program sees them as separate steps.
void ViewsFixture::tap(int x, int y) {
  tap_down(x, y);
  tap_up(x, y);
}

// Must be called inside the program, once `host` exists. The rectangle holds edges, not a size:
// {10, 100, 50, 110} gives a window 40 wide and 10 high. For a child window the menu argument
// carries the id, which returns as idFrom.
HWND ViewsFixture::make(LPCWSTR class_name, DWORD style, RECT r, int id) {
  return CreateWindowExW(0, class_name, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, host, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr,
                         nullptr);
}

// Returns copies, so the result stays valid after notes.clear().
std::vector<Note> ViewsFixture::notes_of(UINT code) const {
  std::vector<Note> out;
  std::copy_if(notes.begin(), notes.end(), std::back_inserter(out), [&](const Note& n) { return n.code == code; });
  return out;
}

std::vector<UINT> ViewsFixture::codes() const {
  std::vector<UINT> out;
  for (const Note& n : notes) out.push_back(n.code);
  return out;
}

// Every pixel gets the same ARGB value; a size of 16 needs 256 of them.
HICON solid_icon(kp::gdi::Gdi& gdi, int size, std::uint32_t argb) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(size * size), argb);
  return gdi.create_icon(size, size, px.data());
}

}  // namespace vtest
