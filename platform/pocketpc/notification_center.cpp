/*
 * Keeps the list of pending notifications and drives one popup window that shows the most recently
 * opened one. Calls that alter the list end in changed(), which posts one sync_window() to the
 * system process; that step lays out, creates, moves or hides the window and sets its timer. Taps
 * and timer messages come back through the window procedure, close entries and go round the same
 * loop. bubble_serial_ and button_rects describe the last sync, while entries_ may already be
 * ahead of it, so list(), press() and the tap handling compare serials first.
 */
#include "pocketpc/notification_center.h"

#include <algorithm>
#include <cstring>

#include "ce/gdi.h"
#include "ce/user.h"
#include "kernel/kernel.h"
#include "pocketpc/system_process.h"
#include "user/window_manager.h"

namespace kp::pocketpc {

namespace {

constexpr LRESULT kNotFound = 1168;  // ERROR_NOT_FOUND
constexpr int kTop = 26;             // below the task bar
constexpr int kMenuBarHeight = 26;
constexpr int kTitleHeight = 20;
constexpr int kPad = 6;
constexpr int kButtonHeight = 20;
constexpr UINT_PTR kExpiryTimer = 1;

bool same(const CLSID& a, const CLSID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool valid_size(DWORD size) { return size == SHNOTIFICATIONDATA_DEVICE_SIZE || size == sizeof(SHNOTIFICATIONDATA); }

bool lasts_forever(DWORD seconds) { return seconds == 0 || seconds == 0xFFFFFFFFu; }

NotificationCenter* center_of(HWND hwnd) {
  return reinterpret_cast<NotificationCenter*>(GetWindowLongW(hwnd, GWL_USERDATA));
}

// Messages that arrive before WM_CREATE find no center yet and get the default handling. WM_CREATE
// stores the pointer and is then itself passed on to handle().
LRESULT bubble_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  if (NotificationCenter* c = center_of(hwnd)) return c->handle(hwnd, message, wparam, lparam);
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// A null pointer becomes an empty string, since building a std::u16string from null is undefined.
std::u16string text_of(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

}  // namespace

struct NotificationCenter::Entry {
  // Set when the entry is made and kept when add() replaces its contents. Numbers start at 1, so
  // bubble_serial_ can use 0 for no entry.
  std::uint64_t serial = 0;
  CLSID clsid{};
  DWORD id = 0;
  SHNP priority = SHNP_INFORM;
  DWORD duration = 0;
  HICON icon = nullptr;
  DWORD flags = 0;
  HWND sink = nullptr;
  LPARAM lparam = 0;
  std::u16string html;
  std::u16string title;
  NotificationContent content;
  std::uint32_t owner = 0;
  bool open = false;
  std::int64_t closes_at_ns = -1;  // -1: stays until dismissed
  std::uint64_t opened_seq = 0;    // the newest open one is on screen
  std::vector<RECT> button_rects;  // screen, while on screen
};

// Computed afresh from an entry and a width, not stored. The window rectangle is in screen
// coordinates; the others count from the bubble's top left corner.
struct NotificationCenter::Layout {
  RECT window{};  // on the screen
  RECT title{};
  RECT hide{};
  RECT text{};
  std::vector<RECT> buttons;  // in the window
};

NotificationCenter::NotificationCenter(user::WindowManager& wm, SystemProcess& system) : wm_(wm), system_(system) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = bubble_proc;
  wc.lpszClassName = kClassName.data();
  wm_.register_system_class(wc);
}

// Posted syncs hold a weak pointer to self_, so one that runs after this finds it expired and does
// nothing.
NotificationCenter::~NotificationCenter() { self_.reset(); }

NotificationCenter::Entry* NotificationCenter::find(const CLSID& clsid, DWORD id) {
  for (auto& e : entries_)
    if (e->id == id && same(e->clsid, clsid)) return e.get();
  return nullptr;
}

const NotificationCenter::Entry* NotificationCenter::find(const CLSID& clsid, DWORD id) const {
  for (auto& e : entries_)
    if (e->id == id && same(e->clsid, clsid)) return e.get();
  return nullptr;
}

// Entries opened earlier stay open underneath, and the next newest comes back once this one closes
// or goes.
NotificationCenter::Entry* NotificationCenter::showing() {
  Entry* best = nullptr;
  for (auto& e : entries_)
    if (e->open && (!best || e->opened_seq > best->opened_seq)) best = e.get();
  return best;
}

void NotificationCenter::open(Entry& e) {
  e.open = true;
  // Drawn from the counter that also numbers entries, so no two are equal and reopening puts an
  // entry in front of the others.
  e.opened_seq = next_serial_++;
  const auto now = wm_.kernel().now_ns();
  // The cast comes before the multiplication because the product outgrows 32 bits: 5 seconds are
  // already 5,000,000,000 ns. The longest finite duration, 4,294,967,294 seconds, gives about
  // 4.3e18, under the 9.2e18 limit of 64 bits.
  e.closes_at_ns = lasts_forever(e.duration) ? -1 : now + static_cast<std::int64_t>(e.duration) * 1'000'000'000;
}

LRESULT NotificationCenter::add(const SHNOTIFICATIONDATA& d, std::uint32_t owner_pid) {
  if (!valid_size(d.cbStruct)) return ERROR_INVALID_PARAMETER;
  // A replaced entry keeps its serial and its place in entries_, so list() still ranks it by when
  // it was first added.
  Entry* e = find(d.clsid, d.dwID);
  if (!e) {
    entries_.push_back(std::make_unique<Entry>());
    e = entries_.back().get();
    e->serial = next_serial_++;
  }
  e->clsid = d.clsid;
  e->id = d.dwID;
  e->priority = d.npPriority;
  e->duration = d.csDuration;
  e->icon = d.hicon;
  e->flags = d.grfFlags;
  e->sink = d.hwndSink;
  e->lparam = d.lParam;
  e->html = text_of(d.pszHTML);
  e->title = text_of(d.pszTitle);
  e->content = parse_notification_html(e->html);
  e->owner = owner_pid;
  if (d.grfFlags & SHNF_STRAIGHTTOTRAY) {
    // This also closes a replaced entry that was open. Its closes_at_ns may keep an old value,
    // which is ignored while the entry is closed.
    e->open = false;
  } else {
    open(*e);
  }
  changed();
  return ERROR_SUCCESS;
}

LRESULT NotificationCenter::update(DWORD mask, const SHNOTIFICATIONDATA& d) {
  if (!valid_size(d.cbStruct)) return ERROR_INVALID_PARAMETER;
  Entry* e = find(d.clsid, d.dwID);
  if (!e) return kNotFound;
  bool reopen = false;
  if (mask & SHNUM_PRIORITY) e->priority = d.npPriority;
  if (mask & SHNUM_DURATION) {
    e->duration = d.csDuration;
    // A new duration counts from now, so an open entry is opened again to restart its time. A
    // closed one uses the value at its next opening.
    reopen = e->open;
  }
  if (mask & SHNUM_ICON) e->icon = d.hicon;
  if (mask & SHNUM_HTML) {
    e->html = text_of(d.pszHTML);
    e->content = parse_notification_html(e->html);
    reopen = true;
  }
  if (mask & SHNUM_TITLE) {
    e->title = text_of(d.pszTitle);
    reopen = true;
  }
  // Runs after the fields are stored, so the deadline uses the new duration even when text and
  // duration change in one call.
  if (reopen) open(*e);
  changed();
  return ERROR_SUCCESS;
}

LRESULT NotificationCenter::remove(const CLSID& clsid, DWORD id) {
  const auto before = entries_.size();
  entries_.remove_if([&](const auto& e) { return e->id == id && same(e->clsid, clsid); });
  if (entries_.size() == before) return kNotFound;
  changed();
  return ERROR_SUCCESS;
}

LRESULT NotificationCenter::get(const CLSID& clsid, DWORD id, SHNOTIFICATIONDATA& out) const {
  if (!valid_size(out.cbStruct)) return ERROR_INVALID_PARAMETER;
  const Entry* e = find(clsid, id);
  if (!e) return kNotFound;
  out.dwID = e->id;
  out.npPriority = e->priority;
  out.csDuration = e->duration;
  out.hicon = e->icon;
  out.grfFlags = e->flags;
  out.clsid = e->clsid;
  out.hwndSink = e->sink;
  // The caller gets pointers into the entry's own strings, which hold until that entry is added
  // again, updated or removed.
  out.pszHTML = e->html.c_str();
  out.pszTitle = e->title.c_str();
  out.lParam = e->lparam;
  return ERROR_SUCCESS;
}

void NotificationCenter::remove_owned_by(std::uint32_t pid) {
  const auto before = entries_.size();
  entries_.remove_if([&](const auto& e) { return e->owner == pid; });
  if (entries_.size() != before) changed();
}

void NotificationCenter::clear() {
  if (entries_.empty()) return;
  entries_.clear();
  changed();
}

std::vector<NotificationInfo> NotificationCenter::list() const {
  std::vector<NotificationInfo> out;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    const Entry& e = **it;
    NotificationInfo i;
    i.clsid = e.clsid;
    i.id = e.id;
    i.title = e.title;
    i.html = e.html;
    i.text = e.content.text;
    i.buttons = e.content.buttons;
    i.flags = e.flags;
    i.duration = e.duration;
    i.priority = e.priority;
    i.sink = e.sink;
    i.owner_pid = e.owner;
    i.open = e.open;
    // A newly opened entry is open before it is on screen, as bubble_serial_ moves to it at the
    // next sync.
    i.on_screen = bubble_ && e.serial == bubble_serial_ && IsWindowVisible(bubble_);
    if (i.on_screen) i.button_rects = e.button_rects;
    out.push_back(std::move(i));
  }
  return out;
}

bool NotificationCenter::press(const CLSID& clsid, DWORD id, WORD command) {
  Entry* e = find(clsid, id);
  // Goes by the entry last put on the bubble. After a sync that hides the bubble, bubble_serial_
  // is 0 and matches no entry.
  if (!e || !bubble_ || e->serial != bubble_serial_) return false;
  for (std::size_t b = 0; b < e->content.buttons.size(); ++b) {
    // When two buttons share a command, the first one is taken.
    if (e->content.buttons[b].command != command) continue;
    activate(*e, b);
    return true;
  }
  return false;
}

// Used by press() and by real taps, with an index that must be valid for content.buttons. The
// entry is closed but stays in the list, and without a sink closing is the whole effect.
void NotificationCenter::activate(Entry& e, std::size_t button) {
  const WORD command = e.content.buttons[button].command;
  if (e.sink) wm_.post(e.sink, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  e.open = false;
  changed();
}

// Changes made before the posted call runs share one sync, so an add followed at once by an update
// lays out the bubble once.
void NotificationCenter::changed() {
  if (sync_pending_) return;
  sync_pending_ = true;
  std::weak_ptr<NotificationCenter*> weak = self_;
  system_.post([weak] {
    if (auto self = weak.lock()) (*self)->sync_window();
  });
}

// Stacks title, text and buttons downwards. In a 240 wide bubble the hide box spans x 220 to 240,
// and the text starts at y 26 between x 6 and 234.
NotificationCenter::Layout NotificationCenter::layout_for(const Entry& e, int width) const {
  Layout l;
  l.title = {0, 0, width, kTitleHeight};
  l.hide = {width - kTitleHeight, 0, width, kTitleHeight};
  HDC dc = CreateCompatibleDC(nullptr);
  RECT text{kPad, kTitleHeight + kPad, width - kPad, kTitleHeight + kPad};
  if (!e.content.text.empty()) {
    RECT calc = {text.left, text.top, text.right, text.top + 1};
    // DT_CALCRECT draws nothing and moves calc.bottom to the end of the wrapped text. The other
    // flags are those paint() uses, so measuring and drawing break lines by the same rules.
    DrawTextW(dc, e.content.text.c_str(), static_cast<int>(e.content.text.size()), &calc,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    text.bottom = calc.bottom;
  }
  l.text = text;
  int bottom = text.bottom + kPad;
  if (!e.content.buttons.empty()) {
    const int top = text.bottom + kPad;
    int right = width - kPad;
    std::vector<RECT> rects(e.content.buttons.size());
    // Laid out from the right, so the last button is the rightmost.
    for (std::size_t i = e.content.buttons.size(); i-- > 0;) {
      const auto& label = e.content.buttons[i].label;
      RECT calc{0, 0, 0, 0};
      DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      // Eight pixels either side of the label and at least 44 in all: a 30 pixel label gives 46, a
      // 12 pixel one 44. At width 240 a last button of 46 spans x 188 to 234, and its left
      // neighbour ends at 182.
      const int w = std::max<int>(44, calc.right - calc.left + 16);
      rects[i] = {right - w, top, right, top + kButtonHeight};
      right -= w + kPad;
    }
    l.buttons = std::move(rects);
    bottom = top + kButtonHeight + kPad;
  }
  DeleteDC(dc);
  // Leaves the task bar and the menu bar uncovered: on a 320 high screen the window is at most 268
  // high.
  const int max_height = wm_.screen_height() - kTop - kMenuBarHeight;
  l.window = {0, kTop, width, kTop + std::min(bottom, max_height)};
  return l;
}

// On the system process: the bubble follows the model.
void NotificationCenter::sync_window() {
  // Cleared before the work, so a change made while this runs posts another sync instead of being
  // lost.
  sync_pending_ = false;
  // A handle whose window is gone is dropped, and a new window is made below if there is something
  // to show.
  if (bubble_ && !IsWindow(bubble_)) bubble_ = nullptr;
  Entry* e = showing();
  for (auto& other : entries_)
    if (other.get() != e) other->button_rects.clear();
  if (!e) {
    bubble_serial_ = 0;
    if (bubble_) {
      KillTimer(bubble_, kExpiryTimer);
      // Hidden, not destroyed, so the same window serves the next opening.
      ShowWindow(bubble_, SW_HIDE);
    }
    return;
  }
  const Layout l = layout_for(*e, wm_.screen_width());
  const RECT& r = l.window;
  if (!bubble_) {
    // Passing this as the creation parameter is how bubble_proc gets at the center.
    bubble_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName.data(), u"", WS_POPUP | WS_BORDER, r.left,
                              r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, this);
    if (!bubble_) return;
  }
  bubble_serial_ = e->serial;
  // A press begun on the old contents must not count on the new ones, whose buttons may sit
  // elsewhere.
  pressed_button_ = -1;
  e->button_rects.clear();
  for (RECT b : l.buttons) {
    OffsetRect(&b, r.left, r.top);
    e->button_rects.push_back(b);
  }
  SetWindowPos(bubble_, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(bubble_, nullptr, TRUE);
  // One timer for the soonest closing among the open ones.
  std::int64_t soonest = -1;
  for (auto& other : entries_)
    if (other->open && other->closes_at_ns >= 0 && (soonest < 0 || other->closes_at_ns < soonest))
      soonest = other->closes_at_ns;
  KillTimer(bubble_, kExpiryTimer);
  if (soonest >= 0) {
    // Rounded up so the delay does not end short of the deadline: 1,500,000 ns left give 2 ms. A
    // deadline already past gives 1.
    const std::int64_t ms = std::max<std::int64_t>(1, (soonest - wm_.kernel().now_ns() + 999'999) / 1'000'000);
    // The cap is about 24.8 days. A timer that fires before its deadline closes nothing, and the
    // sync that expire() asks for sets it again.
    SetTimer(bubble_, kExpiryTimer, static_cast<UINT>(std::min<std::int64_t>(ms, 0x7FFFFFFF)), nullptr);
  }
}

// Open entries beneath the shown one run out here too, which is why the timer is set for the
// earliest deadline of them all.
void NotificationCenter::expire() {
  const auto now = wm_.kernel().now_ns();
  for (auto& e : entries_)
    if (e->open && e->closes_at_ns >= 0 && e->closes_at_ns <= now) e->open = false;
  // Called even when nothing was due, because the sync is what sets the next timer.
  changed();
}

LRESULT NotificationCenter::handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      if (wparam == kExpiryTimer) {
        // Window timers repeat, so this one is stopped and left for the sync to set again.
        KillTimer(hwnd, kExpiryTimer);
        expire();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      // The coordinates are signed 16-bit values; without the casts a point left of or above the
      // window would read as a large positive number.
      const POINT p{static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))};
      Entry* e = showing();
      // The model may have moved on since the last sync. The tap was then aimed at an entry that
      // is no longer the newest, so it is dropped.
      if (!e || e->serial != bubble_serial_) return 0;
      RECT w;
      GetWindowRect(hwnd, &w);
      const POINT screen{p.x + w.left, p.y + w.top};
      int hit = -1;
      for (std::size_t i = 0; i < e->button_rects.size(); ++i)
        if (PtInRect(&e->button_rects[i], screen)) hit = static_cast<int>(i);
      const Layout l = layout_for(*e, w.right - w.left);
      const bool on_hide = PtInRect(&l.hide, p);
      if (message == WM_LBUTTONDOWN) {
        // Holds a button's index, -2 for the hide box or -1 for neither.
        pressed_button_ = hit >= 0 ? hit : on_hide ? -2 : -1;
        return 0;
      }
      const int pressed = pressed_button_;
      pressed_button_ = -1;
      // Down and up must land on the same target, so sliding off a button before lifting cancels
      // the press.
      if (hit >= 0 && hit == pressed) {
        activate(*e, static_cast<std::size_t>(hit));
      } else if (on_hide && pressed == -2) {
        e->open = false;
        changed();
      }
      return 0;
    }
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_DESTROY:
      // Forgetting the handle lets the next sync create a new window.
      if (bubble_ == hwnd) bubble_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void NotificationCenter::paint(HWND hwnd) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even with no entry to show; without them the area stays invalid
  // and WM_PAINT keeps coming.
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  Entry* e = showing();
  HBRUSH body = CreateSolidBrush(RGB(255, 255, 225));
  FillRect(dc, &client, body);
  DeleteObject(body);
  if (e) {
    const Layout l = layout_for(*e, client.right - client.left);
    HBRUSH title = CreateSolidBrush((e->flags & SHNF_CRITICAL) ? RGB(176, 0, 0) : RGB(0, 70, 160));
    FillRect(dc, &l.title, title);
    DeleteObject(title);
    SetBkMode(dc, TRANSPARENT);
    int text_left = kPad;
    if (e->icon) {
      DrawIconEx(dc, 2, 2, e->icon, 16, 16, 0, nullptr, DI_NORMAL);
      // The icon covers x 2 to 18, which leaves a gap of 4 before the title.
      text_left = 22;
    }
    SetTextColor(dc, RGB(255, 255, 255));
    RECT title_text{text_left, 0, l.hide.left - 2, kTitleHeight};
    DrawTextW(dc, e->title.c_str(), static_cast<int>(e->title.size()), &title_text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    RECT hide = l.hide;
    DrawTextW(dc, u"\u00D7", 1, &hide, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT text = l.text;
    DrawTextW(dc, e->content.text.c_str(), static_cast<int>(e->content.text.size()), &text,
              DT_WORDBREAK | DT_NOPREFIX);
    // A system brush, which is not ours to delete, unlike the two created above.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    for (std::size_t i = 0; i < l.buttons.size(); ++i) {
      RECT b = l.buttons[i];
      FillRect(dc, &b, face);
      DrawEdge(dc, &b, EDGE_RAISED, BF_RECT);
      const auto& label = e->content.buttons[i].label;
      DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  EndPaint(hwnd, &ps);
}

}  // namespace kp::pocketpc
