#include "user/paint_manager.h"

#include "user/rect_math.h"
#include "user/window_manager.h"

namespace kp::user {

namespace {

RECT client_area(const Window& w) {
  const RECT in = WindowTable::frame_insets(w);
  return {0, 0, geom::width(w.rect) - in.left - in.right, geom::height(w.rect) - in.top - in.bottom};
}

}  // namespace

void PaintManager::mark(Window& w, const RECT& client, bool erase) {
  const RECT r = geom::intersect(client, client_area(w));
  if (geom::empty(r)) return;
  const bool was_clean = !needs_paint(w);
  w.update = geom::unite(w.update, r);
  w.erase = w.erase || erase;
  ++w.update_epoch;
  dirty_.insert(w.handle);
  if (was_clean && w.queue) w.queue->poke();
}

void PaintManager::cover_later(Window& w, const RECT& screen) {
  WindowTable& table = wm_.table();
  bool after = false;
  table.paint_order(table.root(w), [&](Window& o) {
    if (&o == &w) {
      after = true;
      return;
    }
    if (!after || !table.shown(o)) return;
    const RECT hit = geom::intersect(table.visible_screen(o), screen);
    if (geom::empty(hit)) return;
    const RECT client = table.client_screen(o);
    if (!geom::same(geom::intersect(hit, client), hit)) {
      o.frame_dirty = true;
      dirty_.insert(o.handle);
      if (o.queue) o.queue->poke();
    }
    const POINT origin = table.client_origin(o);
    mark(o, geom::offset(hit, -origin.x, -origin.y), true);
  });
}

void PaintManager::invalidate(Window& w, const RECT* client, bool erase) {
  if (!w.redraw) return;
  const RECT r = client ? geom::intersect(*client, client_area(w)) : client_area(w);
  if (geom::empty(r)) return;
  mark(w, r, erase);
  const POINT origin = wm_.table().client_origin(w);
  cover_later(w, geom::offset(r, origin.x, origin.y));
}

void PaintManager::invalidate_tree(Window& w) {
  w.frame_dirty = true;
  dirty_.insert(w.handle);
  if (w.queue) w.queue->poke();
  invalidate(w, nullptr, true);
  // The frame area covers the children's edges too.
  cover_later(w, wm_.table().screen_rect(w));
}

void PaintManager::validate(Window& w, const RECT* client) {
  // The update area is one rectangle: validating part of it leaves it whole.
  if (client && !geom::same(geom::intersect(w.update, *client), w.update)) return;
  w.update = {};
  w.erase = false;
  if (!w.frame_dirty) dirty_.erase(w.handle);
}

bool PaintManager::needs_paint(const Window& w) const { return !geom::empty(w.update) || w.frame_dirty; }

HWND PaintManager::next_to_paint(ThreadQueue& q, const std::function<bool(HWND)>& accept) {
  bool any = false;
  for (HWND h : dirty_) {
    Window* w = wm_.table().get(h);
    if (w && w->queue == &q) {
      any = true;
      break;
    }
  }
  if (!any) return nullptr;
  WindowTable& table = wm_.table();
  HWND found = nullptr;
  for (HWND top : std::vector<HWND>(table.top_level())) {
    Window* root = table.get(top);
    if (!root || !(root->style & WS_VISIBLE)) continue;
    table.paint_order(*root, [&](Window& w) {
      if (found || w.queue != &q || !needs_paint(w) || !w.redraw || !table.shown(w) || !accept(w.handle)) return;
      if (w.frame_dirty) {
        w.frame_dirty = false;
        if (geom::empty(w.update)) dirty_.erase(w.handle);
      }
      if (!geom::empty(w.update)) found = w.handle;
    });
    if (found) break;
  }
  return found;
}

HDC PaintManager::begin_paint(Window& w, PAINTSTRUCT& ps) {
  ps = PAINTSTRUCT{};
  ps.rcPaint = w.update;
  const bool erase = w.erase;
  validate(w, nullptr);
  HDC dc = nullptr;
  ps.hdc = dc;
  ps.fErase = TRUE;
  if (erase) ps.fErase = wm_.messenger().call(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

void PaintManager::end_paint(Window& w, const PAINTSTRUCT& ps) {}

LRESULT PaintManager::default_message(Window& w, UINT msg, WPARAM wp, LPARAM lp) { return 0; }

void PaintManager::created(Window& w) {}

void PaintManager::shown(Window& w) {
  invalidate_tree(w);
  if (w.top_level()) screen_changed(w.rect);
}

void PaintManager::hidden(Window& w) {
  WindowTable& table = wm_.table();
  if (w.top_level()) {
    screen_changed(w.rect);
    return;
  }
  if (Window* parent = table.get(w.parent)) {
    const POINT po = table.client_origin(*parent);
    const RECT area = geom::offset(table.screen_rect(w), -po.x, -po.y);
    invalidate(*parent, &area, true);
  }
}

void PaintManager::moved(Window& w, const RECT& old_screen, bool sized) {
  WindowTable& table = wm_.table();
  if (w.top_level()) {
    screen_changed(old_screen);
    screen_changed(w.rect);
    if (sized && (w.style & WS_VISIBLE)) invalidate_tree(w);
    return;
  }
  if (!table.shown(w)) return;
  if (Window* parent = table.get(w.parent)) {
    const POINT po = table.client_origin(*parent);
    const RECT area = geom::offset(old_screen, -po.x, -po.y);
    invalidate(*parent, &area, true);
  }
  invalidate_tree(w);
}

void PaintManager::restack(Window& w) {
  if (w.top_level()) {
    if (w.style & WS_VISIBLE) screen_changed(w.rect);
    return;
  }
  if (wm_.table().shown(w)) invalidate_tree(w);
}

void PaintManager::frame_changed(Window& w) {
  if (wm_.table().shown(w)) invalidate_tree(w);
}

void PaintManager::forget(Window& w) {
  dirty_.erase(w.handle);
  if (w.top_level() && (w.style & WS_VISIBLE)) screen_changed(w.rect);
}

void PaintManager::screen_changed(const RECT& r) {
  if (geom::empty(r)) return;
  for (auto& d : screen_dirty_) {
    if (geom::same(geom::intersect(d, r), r)) return;
  }
  screen_dirty_.push_back(r);
  if (screen_dirty_.size() > 16) {
    RECT all{};
    for (auto& d : screen_dirty_) all = geom::unite(all, d);
    screen_dirty_.assign(1, all);
  }
}

std::vector<RECT> PaintManager::take_screen_changes() {
  std::vector<RECT> out;
  out.swap(screen_dirty_);
  return out;
}

}  // namespace kp::user
