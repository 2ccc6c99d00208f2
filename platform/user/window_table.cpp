/*
 * Keeps windows in a map from handle to shared owner, with order held separately: z_ for top-level
 * windows and a children list in each parent, both front to back. Order changes take a handle out
 * of its list and put it back elsewhere, keeping topmost windows ahead of normal ones in z_.
 * Geometry climbs the parent chain, since a child's rect is relative to its parent's client area.
 * Hit-testing walks the lists forwards and painting walks them backwards.
 */
#include "user/window_table.h"

#include <algorithm>

#include "user/metrics.h"
#include "user/rect_math.h"

namespace kp::user {

namespace {

std::uintptr_t key(HWND h) { return reinterpret_cast<std::uintptr_t>(h); }

void remove_from(std::vector<HWND>& v, HWND h) { v.erase(std::remove(v.begin(), v.end(), h), v.end()); }

}  // namespace

// A null or stale handle yields nullptr. The parent walks below rely on this: a top-level window's
// null parent ends the loop.
Window* WindowTable::get(HWND h) const {
  auto it = windows_.find(key(h));
  return it == windows_.end() ? nullptr : it->second.get();
}

// Shares ownership, so the Window object survives an erase for as long as the caller keeps the
// result; the pointer from get does not.
std::shared_ptr<Window> WindowTable::hold(HWND h) const {
  auto it = windows_.find(key(h));
  return it == windows_.end() ? nullptr : it->second;
}

// Handles count up from 0x10010 in steps of 0x10 and are not reused after an erase. A parent, if
// set, must already be in the table.
HWND WindowTable::insert(std::shared_ptr<Window> w) {
  HWND h = reinterpret_cast<HWND>(next_);
  next_ += 0x10;
  w->handle = h;
  // Taken before the move below, which leaves `w` empty.
  Window& ref = *w;
  windows_.emplace(key(h), std::move(w));
  if (ref.parent) {
    get(ref.parent)->children.push_back(h);
  } else {
    z_.insert(z_.begin(), h);
    raise(ref);
  }
  return h;
}

void WindowTable::unlink(Window& w) {
  if (w.parent) {
    if (Window* p = get(w.parent)) remove_from(p->children, w.handle);
  } else {
    remove_from(z_, w.handle);
  }
}

void WindowTable::erase(HWND h) {
  Window* w = get(h);
  if (!w) return;
  // Must come before the map erase, which may free the Window that `w` points to. Descendants are
  // not erased along with it.
  unlink(*w);
  windows_.erase(key(h));
}

bool WindowTable::in_topmost_band(HWND h) const {
  Window* w = get(h);
  return w && (w->ex_style & WS_EX_TOPMOST);
}

// With T topmost, raising C in [T, A, B, C] gives [T, C, A, B]: a normal window stops behind the
// last topmost one.
void WindowTable::raise(Window& w) {
  if (w.parent) {
    auto& siblings = get(w.parent)->children;
    remove_from(siblings, w.handle);
    siblings.insert(siblings.begin(), w.handle);
    return;
  }
  remove_from(z_, w.handle);
  auto pos = z_.begin();
  if (!(w.ex_style & WS_EX_TOPMOST))
    pos = std::find_if(z_.begin(), z_.end(), [&](HWND h) { return !in_topmost_band(h); });
  z_.insert(pos, w.handle);
  // Owned windows stay in front of their owner, in their current order.
  std::vector<HWND> owned;
  for (HWND h : z_)
    if (Window* o = get(h); o && o->owner == w.handle && o != &w) owned.push_back(h);
  // The list was copied because raise rearranges z_. Going from back to front preserves the order:
  // for owned windows P then Q, Q is raised first and P lands in front of it. Owned windows in the
  // other band stay put.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    Window* o = get(*it);
    if ((o->ex_style & WS_EX_TOPMOST) == (w.ex_style & WS_EX_TOPMOST)) raise(*o);
  }
}

// A topmost window sinks to the end of its band, still ahead of normal windows. Windows it owns
// are not moved along.
void WindowTable::lower(Window& w) {
  if (w.parent) {
    auto& siblings = get(w.parent)->children;
    remove_from(siblings, w.handle);
    siblings.push_back(w.handle);
    return;
  }
  remove_from(z_, w.handle);
  auto pos = z_.end();
  if (w.ex_style & WS_EX_TOPMOST)
    pos = std::find_if(z_.begin(), z_.end(), [&](HWND h) { return !in_topmost_band(h); });
  z_.insert(pos, w.handle);
}

// A mismatched parent or band leaves the order unchanged.
void WindowTable::place_behind(Window& w, const Window& after) {
  if (&w == &after) return;
  std::vector<HWND>* list = &z_;
  if (w.parent) {
    if (after.parent != w.parent) return;
    list = &get(w.parent)->children;
  } else if (after.parent || (after.ex_style & WS_EX_TOPMOST) != (w.ex_style & WS_EX_TOPMOST)) {
    return;
  }
  remove_from(*list, w.handle);
  // Searched after the removal, which may have shifted positions. Moving A behind C in [A, B, C]
  // gives [B, C, A].
  auto it = std::find(list->begin(), list->end(), after.handle);
  list->insert(it == list->end() ? it : it + 1, w.handle);
}

void WindowTable::set_topmost(Window& w, bool topmost) {
  // Children have no bands: the topmost place is the front of the siblings.
  if (w.parent) {
    if (topmost) raise(w);
    return;
  }
  if (topmost)
    w.ex_style |= WS_EX_TOPMOST;
  else
    w.ex_style &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  // Runs even if the bit did not change, so the call also brings the window to the front of its
  // band.
  raise(w);
}

RECT WindowTable::frame_insets(const Window& w) {
  int edge = 0;
  int caption = 0;
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME combined, so both bits must be present; testing for
  // either would give plain borders a caption.
  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    edge = metrics::kBorder;
    caption = metrics::kCaptionHeight;
  } else if (w.style & WS_DLGFRAME) {
    edge = metrics::kDialogFrame;
  } else if (w.style & WS_BORDER) {
    edge = metrics::kBorder;
  }
  if (w.ex_style & WS_EX_CLIENTEDGE) edge += metrics::kClientEdge;
  if (w.ex_style & WS_EX_STATICEDGE) edge += metrics::kStaticEdge;
  RECT in{edge, edge + caption, edge, edge};
  if (w.style & WS_VSCROLL) in.right += metrics::kScrollBar;
  if (w.style & WS_HSCROLL) in.bottom += metrics::kScrollBar;
  // A frame never makes the client area negative.
  const int wd = geom::width(w.rect), ht = geom::height(w.rect);
  // The far side gives way first. At width 10 with insets 4 and 12, right shrinks to 6; at width
  // 3, right becomes 0 and left 3.
  if (in.left + in.right > wd) in.right = std::max(0, wd - in.left);
  if (in.left > wd) in.left = wd;
  if (in.top + in.bottom > ht) in.bottom = std::max(0, ht - in.top);
  if (in.top > ht) in.top = ht;
  return in;
}

// Recurses through client_origin up to the top-level window. A child at (5, 5) in a top-level
// parent at (0, 26) with insets 1 and 20 lands at (6, 51).
RECT WindowTable::screen_rect(const Window& w) const {
  if (!w.parent) return w.rect;
  const Window* p = get(w.parent);
  if (!p) return w.rect;
  const POINT o = client_origin(*p);
  return geom::offset(w.rect, o.x, o.y);
}

POINT WindowTable::client_origin(const Window& w) const {
  const RECT r = screen_rect(w);
  const RECT in = frame_insets(w);
  return {r.left + in.left, r.top + in.top};
}

RECT WindowTable::client_screen(const Window& w) const {
  const RECT r = screen_rect(w);
  const RECT in = frame_insets(w);
  return {r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
}

// Siblings and the screen edge do not clip here, and the result can be empty.
RECT WindowTable::visible_screen(const Window& w) const {
  RECT r = screen_rect(w);
  for (const Window* p = get(w.parent); p; p = get(p->parent)) r = geom::intersect(r, client_screen(*p));
  return r;
}

Window& WindowTable::root(const Window& w) const {
  const Window* r = &w;
  while (r->parent) {
    const Window* p = get(r->parent);
    if (!p) break;
    r = p;
  }
  return const_cast<Window&>(*r);
}

bool WindowTable::shown(const Window& w) const {
  for (const Window* p = &w; p; p = get(p->parent))
    if (!(p->style & WS_VISIBLE)) return false;
  return true;
}

bool WindowTable::is_descendant(const Window& w, HWND ancestor) const {
  for (const Window* p = get(w.parent); p; p = get(p->parent))
    if (p->handle == ancestor) return true;
  return false;
}

// The frontmost child containing the point wins and the search goes no further back. A point on
// the parent's frame, or on no eligible child, belongs to the parent itself.
HWND WindowTable::child_at(const Window& parent, POINT p, bool skip_disabled) const {
  if (!geom::contains(client_screen(parent), p)) return parent.handle;
  for (HWND h : parent.children) {
    const Window* c = get(h);
    if (!c || !(c->style & WS_VISIBLE) || c->destroying) continue;
    if (skip_disabled && (c->style & WS_DISABLED)) continue;
    if (c->tap_through) continue;
    if (geom::contains(screen_rect(*c), p)) return child_at(*c, p, skip_disabled);
  }
  return parent.handle;
}

HWND WindowTable::hit_test(POINT p, bool skip_disabled) const {
  for (HWND h : z_) {
    const Window* w = get(h);
    if (!w || !(w->style & WS_VISIBLE) || w->destroying) continue;
    if (skip_disabled && (w->style & WS_DISABLED)) continue;
    if (geom::contains(w->rect, p)) return child_at(*w, p, skip_disabled);
  }
  return nullptr;
}

HWND WindowTable::input_target(POINT p) const {
  for (HWND h : z_) {
    const Window* w = get(h);
    if (!w || !(w->style & WS_VISIBLE) || w->destroying) continue;
    // Tested before the disabled check, so a disabled window swallows just the taps that fall on
    // it.
    if (!geom::contains(w->rect, p)) continue;
    if (w->style & WS_DISABLED) return nullptr;
    return child_at(*w, p, true);
  }
  return nullptr;
}

// `w` must survive its own callback, as its children are read afterwards. Children made during
// that callback are visited; ones destroyed before their turn are skipped by the lookup.
void WindowTable::paint_order(const Window& w, const std::function<void(Window&)>& fn) const {
  fn(const_cast<Window&>(w));
  // Copy: painting may create or destroy windows.
  const std::vector<HWND> children = w.children;
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (const Window* c = get(*it)) paint_order(*c, fn);
}

}  // namespace kp::user
