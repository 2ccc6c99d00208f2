/*
 * Keeps the device-wide foreground and capture windows, while the focus window of each thread
 * lives in that thread's queue. Changes of the foreground go through change(), which records the
 * new window, tells the painter and then hands the activation messages to Messenger::run_chain as
 * ordered steps. Windows are remembered by handle and looked up again before use, because a window
 * procedure run in between can destroy them.
 */
#include "user/focus_manager.h"

#include <algorithm>

#include "kernel/kernel.h"
#include "user/window_manager.h"

namespace kp::user {

bool FocusManager::set_foreground(HWND h, WORD how) {
  Window* w = wm_.table().get(h);
  if (!w || w->destroying) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // A child cannot be in front by itself; its top-level window takes the foreground for it.
  change(wm_.table().root(*w).handle, how, true);
  return true;
}

void FocusManager::change(HWND next, WORD how, bool raise) {
  WindowTable& table = wm_.table();
  Window* to = next ? table.get(next) : nullptr;
  // Raising comes before the test for an unchanged foreground, so a window that is already active
  // can still be brought to the top of its band.
  if (to && raise) {
    table.raise(*to);
    wm_.painter().restack(*to);
  }
  if (foreground_ == next) return;
  const HWND old = foreground_;
  // The new foreground is recorded before any message goes out, so a procedure that asks during
  // its WM_ACTIVATE already sees it.
  foreground_ = next;
  wm_.painter().activation_changed(old);
  wm_.painter().activation_changed(next);
  Messenger& m = wm_.messenger();
  std::deque<Messenger::Step> steps;
  Window* from = old ? table.get(old) : nullptr;
  if (from && !from->destroying) {
    // The steps may run later and on other threads. They capture handles, not Window pointers, and
    // a step whose window has gone by then does nothing.
    steps.push_back({old, [this, old, next] {
                       if (Window* o = wm_.table().get(old))
                         wm_.messenger().call(*o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(next));
                     }});
    // Moving between two windows of one thread leaves that thread's focus alone. With no new
    // window at all, the focus is dropped as well.
    if (!to || to->tid != from->tid) {
      // The thread losing the foreground loses its keyboard focus too.
      const std::uint32_t tid = from->tid;
      steps.push_back({old, [this, tid, next] {
                         ThreadQueue* q = wm_.messenger().find_queue(tid);
                         if (!q || !q->focus) return;
                         const HWND f = q->focus;
                         q->focus = nullptr;
                         if (Window* fw = wm_.table().get(f))
                           wm_.messenger().call(*fw, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
                       }});
    }
  }
  if (to) {
    steps.push_back({next, [this, next, old, how] {
                       if (Window* n = wm_.table().get(next))
                         wm_.messenger().call(*n, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
                     }});
  }
  m.run_chain(std::move(steps));
}

HWND FocusManager::next_candidate(HWND excluding) const {
  const WindowTable& table = wm_.table();
  auto usable = [&](const Window* w) {
    return w && w->handle != excluding && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
           !(w->ex_style & WS_EX_NOACTIVATE) && w->thread && !w->thread->finished();
  };
  if (const Window* gone = table.get(excluding)) {
    if (const Window* owner = table.get(gone->owner); usable(owner)) return owner->handle;
  }
  // The window below the one leaving takes the front, not a topmost one
  // above it that was never in front (the bar over the task bar).
  const std::vector<HWND>& z = table.top_level();
  // With A, B, C from front to back and B leaving, C is tried first; if C is hidden or disabled,
  // the scan from the front finds A.
  const auto below = std::find(z.begin(), z.end(), excluding);
  if (below != z.end())
    for (auto it = std::next(below); it != z.end(); ++it)
      if (usable(table.get(*it))) return *it;
  for (HWND h : z)
    if (usable(table.get(h))) return h;
  return nullptr;
}

void FocusManager::leaving(const Window& w) {
  if (foreground_ != w.handle) return;
  // With no candidate the foreground becomes null. The successor is not raised, so the z-order
  // stays as it was.
  change(next_candidate(w.handle), WA_ACTIVE, false);
}

HWND FocusManager::set_focus(HWND h) {
  ThreadQueue* q = wm_.messenger().own_queue();
  if (!q) return nullptr;
  Messenger& m = wm_.messenger();
  WindowTable& table = wm_.table();
  if (!h) {
    const HWND old = q->focus;
    q->focus = nullptr;
    if (Window* o = table.get(old)) m.call(*o, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = table.get(h);
  if (!w || w->destroying) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (w->thread != q->thread) {
    kernel::set_last_error(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // Only the thread in front may move the foreground by focusing.
  Window& root = table.root(*w);
  Window* front = table.get(foreground_);
  // This can run window procedures on the spot, which is why the old focus is read only afterwards
  // and h is looked up again.
  if (foreground_ != root.handle && (!front || front->thread == q->thread)) change(root.handle, WA_ACTIVE, true);
  const HWND old = q->focus;
  if (old == h || !table.get(h)) return old;
  q->focus = h;
  if (Window* o = table.get(old)) m.call(*o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  // The WM_KILLFOCUS procedure may have moved the focus elsewhere; h then gets no WM_SETFOCUS for
  // a focus it no longer has.
  if (q->focus == h) {
    if (Window* n = table.get(h)) m.call(*n, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND FocusManager::focus() const {
  kernel::Thread* t = kernel::current_thread();
  // Outside the device's threads there is no queue to ask, so the answer is where keys would go.
  if (!t) return keyboard_target();
  ThreadQueue* q = wm_.messenger().find_queue(t->id());
  return q && wm_.table().get(q->focus) ? q->focus : nullptr;
}

HWND FocusManager::keyboard_target() const {
  const Window* fg = wm_.table().get(foreground_);
  if (!fg) return nullptr;
  ThreadQueue* q = wm_.messenger().find_queue(fg->tid);
  if (q && q->focus) {
    const Window* f = wm_.table().get(q->focus);
    if (f && !f->destroying) return q->focus;
  }
  return foreground_;
}

HWND FocusManager::set_capture(HWND h) {
  Window* w = wm_.table().get(h);
  kernel::Thread* self = kernel::current_thread();
  if (!w || w->destroying || (self && w->thread != self)) return nullptr;
  const HWND old = capture_;
  // The capture changes hands before the old owner is told, so its procedure already finds the new
  // one in place.
  capture_ = h;
  if (old && old != h) {
    if (Window* o = wm_.table().get(old)) wm_.messenger().deliver(*o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
  }
  return old;
}

bool FocusManager::release_capture() {
  const HWND old = capture_;
  Window* o = wm_.table().get(old);
  kernel::Thread* self = kernel::current_thread();
  // Another thread's capture is left untouched, yet the call still reports success.
  if (!o || (self && o->thread != self)) return true;
  capture_ = nullptr;
  wm_.messenger().deliver(*o, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND FocusManager::capture() const {
  const Window* w = wm_.table().get(capture_);
  if (!w) return nullptr;
  kernel::Thread* self = kernel::current_thread();
  return !self || w->thread == self ? capture_ : nullptr;
}

void FocusManager::forget(HWND h) {
  if (foreground_ == h) foreground_ = nullptr;
  if (capture_ == h) capture_ = nullptr;
}

}  // namespace kp::user
