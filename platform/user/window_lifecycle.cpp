/*
 * Creates, shows, moves, enables and destroys windows, keeping the window table, painter, focus
 * and thread queues in step with each change. A new window enters the table hidden, gets
 * WM_CREATE, and only then goes through show(). Destruction runs the other way: hide, mark as
 * destroying, WM_DESTROY from parent to children, then tear_down() from children to parent.
 * Messages run program code that may destroy the very window being handled, so methods hold a
 * shared pointer to it and look its handle up again before going on.
 */
#include "user/window_lifecycle.h"

#include <algorithm>

#include "base/text.h"
#include "kernel/kernel.h"
#include "user/metrics.h"
#include "user/rect_math.h"
#include "user/window_manager.h"

namespace kp::user {

namespace {

// The no-activate commands, such as SW_SHOWNA, are left out, so they show a window without
// bringing it to the front.
bool activating_show(int cmd) {
  return cmd == SW_SHOWNORMAL || cmd == SW_SHOW || cmd == SW_RESTORE || cmd == SW_SHOWMAXIMIZED ||
         cmd == SW_SHOWDEFAULT;
}

bool minimizing(int cmd) { return cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE; }

}  // namespace

HWND WindowLifecycle::create(const CreateParams& p) {
  kernel::Thread* self = kernel::current_thread();
  if (!self) {
    kernel::set_last_error(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  wm_.reap_finished_threads();
  WindowTable& table = wm_.table();
  const std::uint32_t pid = self->process()->id();
  auto cls = wm_.classes().find(p.class_name, pid);
  if (!cls) {
    kernel::set_last_error(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window* parent = nullptr;
  Window* owner = nullptr;
  if (p.style & WS_CHILD) {
    parent = table.get(p.parent);
    if (!parent) {
      kernel::set_last_error(p.parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
  } else if (p.parent) {
    Window* o = table.get(p.parent);
    if (!o) {
      kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // An owner is always a top-level window: if a child is passed, its root becomes the owner.
    owner = &table.root(*o);
  }

  int x = p.x, y = p.y, cx = p.width, cy = p.height;
  if (parent) {
    // A default x makes y default too, whatever the caller passed there; cx and cy are paired the
    // same way.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
  } else {
    // A default window fills the screen below the task bar.
    if (x == CW_USEDEFAULT) {
      x = 0;
      y = metrics::kTaskBarHeight;
    }
    if (cx == CW_USEDEFAULT) {
      // Measured from the position settled above, so a window given x 40 on a 240 wide screen
      // becomes 200 wide.
      cx = wm_.screen_width() - x;
      cy = wm_.screen_height() - y;
    }
  }
  cx = std::max(cx, 0);
  cy = std::max(cy, 0);

  auto w = std::make_shared<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  // The visible bit is held back so that WM_CREATE runs on a hidden window and show() later sees a
  // real change from hidden to visible.
  w->style = static_cast<DWORD>(p.style) & ~static_cast<DWORD>(WS_VISIBLE);
  w->ex_style = p.ex_style;
  w->rect = {x, y, x + cx, y + cy};
  w->parent = parent ? parent->handle : nullptr;
  w->owner = owner ? owner->handle : nullptr;
  w->id = parent ? reinterpret_cast<UINT_PTR>(p.menu) : 0;
  w->text = p.title ? std::u16string(text::view(p.title)) : std::u16string();
  w->instance = p.instance;
  // Rounded up to whole slots: 10 extra bytes give 3 slots.
  w->extra.assign(static_cast<std::size_t>((cls->window_extra + 3) / 4), 0);
  w->thread = self;
  w->tid = self->id();
  w->pid = pid;
  ThreadQueue& q = wm_.messenger().queue_of(*self);
  w->queue = &q;
  // This count and the class's are taken back in tear_down(), so every window that gets this far
  // must leave through it.
  ++q.windows;
  ++cls->windows;
  // The handle must be in the table before WM_CREATE, whose handler may already use it.
  const HWND h = table.insert(w);

  CREATESTRUCTW cs{};
  cs.lpCreateParams = p.param;
  cs.hInstance = p.instance;
  cs.hMenu = p.menu;
  cs.hwndParent = p.parent;
  cs.cx = cx;
  cs.cy = cy;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(p.style);
  cs.lpszName = p.title;
  cs.lpszClass = p.class_name;
  cs.dwExStyle = p.ex_style;
  const LRESULT r = wm_.messenger().call(*w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
  // The handler may have destroyed its own window; `w` still keeps the object alive, but the
  // handle is gone.
  if (!table.get(h)) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A result of -1 from WM_CREATE refuses the window. The error is set after destroy(), since the
  // handlers run there may change it.
  if (r == -1) {
    destroy(h);
    kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  tell_moved(*w, true, true);
  if ((p.style & WS_VISIBLE) && table.get(h)) show(h, (p.ex_style & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  return table.get(h) ? h : nullptr;
}

void WindowLifecycle::tell_moved(Window& w, bool moved, bool sized) {
  Messenger& m = wm_.messenger();
  // Each coordinate travels as 16 bits, so a left edge of -5 is sent as 0xFFFB and has to be read
  // back as signed.
  if (moved) m.deliver(w, WM_MOVE, 0, MAKELPARAM(static_cast<SHORT>(w.rect.left), static_cast<SHORT>(w.rect.top)));
  if (sized) {
    const RECT in = WindowTable::frame_insets(w);
    // WM_SIZE carries the client size, so the frame is taken off: a 100 wide window with insets of
    // 2 on both sides reports 96.
    const int cw = geom::width(w.rect) - in.left - in.right;
    const int ch = geom::height(w.rect) - in.top - in.bottom;
    m.deliver(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(cw), static_cast<WORD>(ch)));
  }
}

void WindowLifecycle::send_destroy(Window& w) {
  auto keep = wm_.table().hold(w.handle);
  if (w.thread == kernel::current_thread()) wm_.messenger().call(w, WM_DESTROY, 0, 0);
  // Walks a copy, because a handler may destroy children and change the list meanwhile. A window
  // of another thread gets no WM_DESTROY from here, but its children are still visited.
  for (HWND c : std::vector<HWND>(w.children))
    if (Window* cw = wm_.table().get(c)) send_destroy(*cw);
}

void WindowLifecycle::tear_down(HWND h, bool with_messages) {
  WindowTable& table = wm_.table();
  auto w = table.hold(h);
  if (!w) return;
  for (HWND c : std::vector<HWND>(w->children)) tear_down(c, with_messages);
  if (with_messages && w->thread == kernel::current_thread()) wm_.messenger().call(*w, WM_NCDESTROY, 0, 0);
  // WM_NCDESTROY may have led to the window being removed already; going on would lower the counts
  // twice.
  if (!table.get(h)) return;
  if (ThreadQueue* q = wm_.messenger().find_queue(w->tid)) {
    q->forget_window(h);
    --q->windows;
  }
  wm_.hot_keys().remove_window(h);
  wm_.focus().forget(h);
  // The painter keeps plain pointers to windows waiting for paint, so it must drop this one before
  // the table does.
  wm_.painter().forget(*w);
  if (w->cls) --w->cls->windows;
  // Windows it owned lose their owner.
  table.for_each([h](Window& o) {
    if (o.owner == h) o.owner = nullptr;
  });
  table.erase(h);
}

bool WindowLifecycle::destroy(HWND h) {
  WindowTable& table = wm_.table();
  auto w = table.hold(h);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  kernel::Thread* self = kernel::current_thread();
  if (w->thread != self) {
    kernel::set_last_error(ERROR_ACCESS_DENIED);
    return false;
  }
  // A handler that destroys the window again during its own destruction gets success at once.
  if (w->destroying) return true;
  // Owned windows go first.
  for (HWND o : std::vector<HWND>(table.top_level())) {
    Window* ow = table.get(o);
    if (ow && ow->owner == h && ow->thread == self && !ow->destroying) destroy(o);
  }
  // The handlers of the owned windows may have destroyed this one as well.
  if (!table.get(h)) return true;
  // Hiding comes before the destroying mark, while the window can still take the usual messages
  // and give up focus and capture.
  if (w->style & WS_VISIBLE) show(h, SW_HIDE);
  table.paint_order(*w, [](Window& d) { d.destroying = true; });
  if (w->top_level()) wm_.focus().leaving(*w);
  send_destroy(*w);
  tear_down(h, true);
  return true;
}

// Removes a window without running its program's code and without asking which thread owns it.
// That is why the visible bit is cleared directly here: show() would deliver WM_SHOWWINDOW.
void WindowLifecycle::remove_silently(HWND h) {
  WindowTable& table = wm_.table();
  auto w = table.hold(h);
  if (!w) return;
  table.paint_order(*w, [](Window& d) { d.destroying = true; });
  if (w->style & WS_VISIBLE) {
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    wm_.painter().hidden(*w);
  }
  if (w->top_level()) wm_.focus().leaving(*w);
  tear_down(h, false);
}

// Returns whether the window was visible before, not whether the call succeeded; false with an
// error set means a bad handle.
bool WindowLifecycle::show(HWND h, int cmd) {
  WindowTable& table = wm_.table();
  auto w = table.hold(h);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  Messenger& m = wm_.messenger();
  const bool was = (w->style & WS_VISIBLE) != 0;
  const bool want = cmd != SW_HIDE;
  if (want && !was) {
    m.deliver(*w, WM_SHOWWINDOW, TRUE, 0);
    if (!table.get(h)) return was;
    w->style |= WS_VISIBLE;
    wm_.painter().shown(*w);
  } else if (!want && was) {
    m.deliver(*w, WM_SHOWWINDOW, FALSE, 0);
    if (!table.get(h)) return was;
    // The screen keeps a hidden window's last picture where nothing else
    // draws, so that picture is put on it first.
    if (w->top_level()) wm_.screen();
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    wm_.painter().hidden(*w);
    // A hidden window must not keep the capture, whether it holds it itself or one of its
    // descendants does.
    if (HWND c = wm_.focus().capture_window(); c == h || (table.get(c) && table.is_descendant(*table.get(c), h)))
      wm_.focus().forget(c);
    if (w->top_level()) {
      wm_.focus().leaving(*w);
    } else if (ThreadQueue* q = m.find_queue(w->tid); q && q->focus) {
      // A hidden control hands the focus to its parent.
      Window* f = table.get(q->focus);
      if (f && (f == w.get() || table.is_descendant(*f, h))) {
        // For a window of another thread only the queue's focus field is changed, and no focus
        // message is sent from here.
        if (q->thread == kernel::current_thread())
          wm_.focus().set_focus(w->parent);
        else
          q->focus = w->parent;
      }
    }
  }
  // Children stop here, since stacking on the screen and the foreground concern top-level windows.
  if (!w->top_level() || !table.get(h)) return was;
  if (minimizing(cmd)) {
    // The handheld does not minimise: the window goes to the back.
    table.lower(*w);
    wm_.painter().restack(*w);
    wm_.focus().leaving(*w);
  } else if (want && activating_show(cmd) && !(w->ex_style & WS_EX_NOACTIVATE) && may_take_front(*w)) {
    wm_.focus().set_foreground(h);
  }
  // Set after may_take_front() has been asked; earlier, a first show would no longer count as one.
  if (want) w->shown_before = true;
  return was;
}

// An activating show brings a window to the front only while its program may
// take it: a new window's first show, or a program that is in front already
// (or nothing is). A program in the background that shows a window again
// leaves the front where it is, as activation does on the device.
bool WindowLifecycle::may_take_front(const Window& w) const {
  if (!w.shown_before) return true;
  kernel::Thread* self = kernel::current_thread();
  if (!self) return true;
  const Window* front = wm_.table().get(wm_.focus().foreground());
  // The comparison is by process, so a second thread of the program in front may also bring its
  // window forward.
  return !front || front->pid == self->process()->id();
}

bool WindowLifecycle::enable(HWND h, bool enable) {
  WindowTable& table = wm_.table();
  auto w = table.hold(h);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  Messenger& m = wm_.messenger();
  const bool was_disabled = (w->style & WS_DISABLED) != 0;
  if (enable && was_disabled) {
    w->style &= ~static_cast<DWORD>(WS_DISABLED);
    m.deliver(*w, WM_ENABLE, TRUE, 0);
  } else if (!enable && !was_disabled) {
    // Sent while the window is still enabled, so that it can end a drag or similar mode before
    // input stops. Its handler may destroy the window.
    m.deliver(*w, WM_CANCELMODE, 0, 0);
    if (!table.get(h)) return was_disabled;
    w->style |= WS_DISABLED;
    // Only the window itself is checked; a focused child keeps the focus.
    if (ThreadQueue* q = m.find_queue(w->tid); q && q->focus == h) {
      if (q->thread == kernel::current_thread()) {
        wm_.focus().set_focus(nullptr);
      } else {
        q->focus = nullptr;
        m.notify(h, WM_KILLFOCUS, 0, 0);
      }
    }
    if (table.get(h)) m.deliver(*w, WM_ENABLE, FALSE, 0);
  }
  return was_disabled;
}

bool WindowLifecycle::set_pos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  WindowTable& table = wm_.table();
  auto w = table.hold(h);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // Taken before the rectangle changes, because the painter needs the area the window is leaving.
  const RECT old_screen = table.screen_rect(*w);
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) r = geom::offset(r, x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    // Built on the moved left edge: {10,10,110,60} moved to 30,20 is {30,20,130,70}, and a cx of
    // 50 then makes right 80.
    r.right = r.left + std::max(cx, 0);
    r.bottom = r.top + std::max(cy, 0);
  }
  const bool moved = r.left != w->rect.left || r.top != w->rect.top;
  const bool sized = geom::width(r) != geom::width(w->rect) || geom::height(r) != geom::height(w->rect);
  if (moved || sized) {
    w->rect = r;
    wm_.painter().moved(*w, old_screen, sized);
  }
  if (!(flags & SWP_NOZORDER)) {
    if (after == HWND_TOPMOST) {
      table.set_topmost(*w, true);
    } else if (after == HWND_NOTOPMOST) {
      table.set_topmost(*w, false);
    } else if (after == HWND_TOP) {
      table.raise(*w);
    } else if (after == HWND_BOTTOM) {
      table.lower(*w);
    } else if (Window* a = table.get(after)) {
      table.place_behind(*w, *a);
    }
    wm_.painter().restack(*w);
  }
  if (flags & SWP_FRAMECHANGED) wm_.painter().frame_changed(*w);
  if (moved || sized) tell_moved(*w, moved, sized);
  // WM_MOVE or WM_SIZE may have destroyed the window; its position was still set, so the answer is
  // true.
  if (!table.get(h)) return true;
  // Showing wins if both the show and hide flags are given, and either one skips the plain
  // activation below.
  if (flags & SWP_SHOWWINDOW) {
    show(h, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  } else if (flags & SWP_HIDEWINDOW) {
    show(h, SW_HIDE);
  } else if (!(flags & SWP_NOACTIVATE) && w->top_level() && (w->style & WS_VISIBLE) &&
             !(w->ex_style & WS_EX_NOACTIVATE)) {
    wm_.focus().activate(h, WA_ACTIVE);
  }
  return true;
}

void WindowLifecycle::set_text(Window& w, std::u16string_view text) {
  if (w.text == text) return;
  w.text.assign(text);
  // WS_CAPTION is made of two bits, and a window with just a border has one of them, so both must
  // be present before the title is redrawn.
  if ((w.style & WS_CAPTION) == WS_CAPTION) wm_.painter().frame_changed(w);
}

}  // namespace kp::user
