/*
 * Keeps track of which windows need painting, chooses the next one for a thread, draws window
 * frames and opens the device contexts that windows draw through. A top-level window and its
 * children share one surface, so coordinates move between client, screen and surface, the last
 * being the screen shifted by the root's corner. Invalidating records a window in dirty_ and pokes
 * its queue; next_to_paint then draws frames and names a window whose client area is due, and
 * begin_paint clears that area and opens a context. Releasing a context adds its box to
 * screen_dirty_, which take_screen_changes hands over. Since dirty_ holds plain pointers, forget
 * must run before a window is destroyed.
 */
#include "user/paint_manager.h"

#include <algorithm>

#include "ce/gdi.h"
#include "gdi/gdi.h"
#include "kernel/kernel.h"
#include "user/metrics.h"
#include "user/rect_math.h"
#include "user/window_manager.h"

namespace kp::user {

namespace {

// In client coordinates, so it starts at 0,0 and right and bottom are the size. The insets are
// four edge thicknesses: a window 240 wide with insets of 1 at left and right has a client width
// of 238.
RECT client_area(const Window& w) {
  const RECT in = WindowTable::frame_insets(w);
  return {0, 0, geom::width(w.rect) - in.left - in.right, geom::height(w.rect) - in.top - in.bottom};
}

// WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so testing for non-zero would also
// accept a window with only one of them.
bool captioned(const Window& w) { return (w.style & WS_CAPTION) == WS_CAPTION; }

// A window larger than any surface may be still paints where it can.
int surface_side(int side) { return std::clamp(side, 0, 4096); }

}  // namespace

// --- Update areas ---

void PaintManager::mark(Window& w, const RECT& client, bool erase) {
  const RECT r = geom::intersect(client, client_area(w));
  if (geom::empty(r)) return;
  // Read before the area grows: the queue is poked only when the window goes from clean to dirty,
  // since an earlier change has already announced a dirty one.
  const bool was_clean = !needs_paint(w);
  // The union is one rectangle around both: {0,0,10,10} with {50,50,60,60} becomes {0,0,60,60}.
  w.update = geom::unite(w.update, r);
  // Once asked for, erasing stays asked for until validate clears it, even if later calls pass
  // false.
  w.erase = w.erase || erase;
  ++w.update_epoch;
  dirty_.insert_or_assign(w.handle, &w);
  if (was_clean && w.queue) w.queue->poke();
  // A paint held out of sight is looked at again once it would reach elsewhere.
  if (const auto held = out_of_sight_.find(w.handle);
      held != out_of_sight_.end() && !geom::same(held->second, paint_on_screen(w))) {
    out_of_sight_.erase(held);
    if (w.queue) w.queue->poke();
  }
}

// Tells whether drawing in w is kept out of `later`, a window painted after it. It must agree with
// the cuts made in drawable, or cover_later would miss windows that were painted over, or repaint
// untouched ones.
bool PaintManager::clipped_from(const Window& w, const Window& later) const {
  const WindowTable& table = wm_.table();
  if (table.is_descendant(later, w.handle)) return (w.style & WS_CLIPCHILDREN) != 0;
  // Siblings in front of the window, or of one of its ancestors, that it
  // may not paint over.
  for (const Window* cur = &w; cur && cur->parent; cur = table.get(cur->parent)) {
    // The flag counts separately at each level: a window without it may still be held back by an
    // ancestor that has it.
    if (!(cur->style & WS_CLIPSIBLINGS)) continue;
    const Window* parent = table.get(cur->parent);
    for (HWND s : parent->children) {
      // Children are listed front to back, so the siblings before this one are in front and the
      // rest don't matter.
      if (s == cur->handle) break;
      if (s == later.handle || table.is_descendant(later, s)) return true;
    }
  }
  return false;
}

// Drawing w overwrites the pixels of windows that come later in the same tree, because they share
// its surface. Each one hit is marked to be painted again on top. It calls mark rather than
// invalidate, so the walk isn't started again for every window it hits.
void PaintManager::cover_later(Window& w, const RECT& screen) {
  WindowTable& table = wm_.table();
  bool after = false;
  table.paint_order(table.root(w), [&](Window& o) {
    if (&o == &w) {
      after = true;
      return;
    }
    if (!after || !table.shown(o) || clipped_from(w, o)) return;
    const RECT hit = geom::intersect(table.visible_screen(o), screen);
    if (geom::empty(hit)) return;
    // Part of the hit lies outside the client area, so the frame was painted over too. mark cuts
    // to the client area and would lose that part.
    if (!geom::same(geom::intersect(hit, table.client_screen(o)), hit)) {
      o.frame_dirty = true;
      dirty_.insert_or_assign(o.handle, &o);
      if (o.queue) o.queue->poke();
    }
    const POINT origin = table.client_origin(o);
    mark(o, geom::offset(hit, -origin.x, -origin.y), true);
  });
}

void PaintManager::invalidate(Window& w, const RECT* client, bool erase) {
  // With redraw off the request is dropped, not saved up for when redraw is turned on.
  if (!w.redraw) return;
  const RECT r = client ? geom::intersect(*client, client_area(w)) : client_area(w);
  if (geom::empty(r)) return;
  mark(w, r, erase);
  const POINT origin = wm_.table().client_origin(w);
  cover_later(w, geom::offset(r, origin.x, origin.y));
}

// Marks the frame and the whole client area. Children are reached only through cover_later, which
// passes over the windows that clipped_from protects.
void PaintManager::invalidate_tree(Window& w) {
  w.frame_dirty = true;
  dirty_.insert_or_assign(w.handle, &w);
  if (w.queue) w.queue->poke();
  invalidate(w, nullptr, true);
  // The frame is painted too, over the edges of what comes later.
  cover_later(w, wm_.table().screen_rect(w));
}

// A null rectangle validates everything. With an update area of {0,0,60,60}, validating
// {0,0,60,30} changes nothing, while {0,0,80,80} clears it.
void PaintManager::validate(Window& w, const RECT* client) {
  // The update area is one rectangle: validating part of it leaves it whole.
  if (client && !geom::same(geom::intersect(w.update, *client), w.update)) return;
  w.update = {};
  w.erase = false;
  out_of_sight_.erase(w.handle);
  // A frame still waiting keeps the window listed, or next_to_paint would never get to draw it.
  if (!w.frame_dirty) dirty_.erase(w.handle);
}

bool PaintManager::needs_paint(const Window& w) const { return !geom::empty(w.update) || w.frame_dirty; }

// Returns a window whose client area should be painted, or null. Frames of accepted windows met on
// the way are drawn here. The update area isn't cleared, so the same window comes up again until
// it is validated, as begin_paint does.
HWND PaintManager::next_to_paint(ThreadQueue& q, const std::function<bool(HWND)>& accept) {
  WindowTable& table = wm_.table();
  // A hidden window keeps its update area until it shows, and is passed over;
  // a paint held out of sight waits until the screen or its area changes
  // (mark, screen_changed).
  std::vector<HWND> waiting;
  // Handles are gathered first because take erases from dirty_, which would upset this loop. A
  // held window still gets in when its frame is dirty.
  for (const auto& [h, w] : dirty_)
    if (w->queue == &q && needs_paint(*w) && w->redraw && (w->frame_dirty || !out_of_sight_.contains(h)) &&
        table.shown(*w))
      waiting.push_back(h);
  if (waiting.empty()) return nullptr;
  // Its frame first, then its client area if it has one to paint that would show.
  auto take = [&](HWND h) -> bool {
    Window* w = table.get(h);
    // accept is asked before the frame is touched, so a window it refuses keeps its frame waiting.
    if (!w || !needs_paint(*w) || !accept(h)) return false;
    if (w->frame_dirty) {
      w->frame_dirty = false;
      draw_frame(*w);
      if (geom::empty(w->update)) dirty_.erase(h);
    }
    if (!table.get(h) || geom::empty(w->update) || out_of_sight_.contains(h)) return false;
    const RECT on_screen = paint_on_screen(*w);
    if (out_of_sight(*w, on_screen)) {
      // The rectangle is kept with the hold: mark lifts the hold when the area on screen becomes a
      // different one, screen_changed when a change touches it.
      out_of_sight_[h] = on_screen;
      return false;
    }
    return true;
  };
  // One window waiting (a clock's label) is the first in any order.
  if (waiting.size() == 1) return take(waiting.front()) ? waiting.front() : nullptr;
  // Otherwise only the trees that hold one are walked, in their order.
  std::vector<HWND> roots;
  for (HWND h : waiting) {
    const HWND root = table.root(*table.get(h)).handle;
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  }
  // Walks a copy, because accept and the drawing run inside the loop and a change to the list
  // would break it.
  for (HWND top : std::vector<HWND>(table.top_level())) {
    if (std::find(roots.begin(), roots.end(), top) == roots.end()) continue;
    Window* root = table.get(top);
    if (!root || !(root->style & WS_VISIBLE)) continue;
    std::vector<HWND> order;
    table.paint_order(*root, [&](Window& w) { order.push_back(w.handle); });
    for (HWND h : order) {
      Window* w = table.get(h);
      // The order holds the whole tree, including windows of other threads and hidden ones, so
      // each is checked afresh here.
      if (!w || w->queue != &q || !w->redraw || !table.shown(*w)) continue;
      if (take(h)) return h;
    }
  }
  return nullptr;
}

// The part of the update area that could reach the screen, in screen coordinates. With the client
// origin at 200,40 on a screen 240 wide, an update of {0,0,100,20} moves to {200,40,300,60} and is
// cut to {200,40,240,60}.
RECT PaintManager::paint_on_screen(const Window& w) const {
  const WindowTable& table = wm_.table();
  const POINT origin = table.client_origin(w);
  const RECT area = geom::intersect(geom::offset(w.update, origin.x, origin.y), table.visible_screen(w));
  return geom::intersect(area, RECT{0, 0, wm_.screen_width(), wm_.screen_height()});
}

// True when painting would change nothing that can be seen. Rectangles are tried first, as they
// are cheap; the pixels are read only when the windows in front cover the whole area between them.
bool PaintManager::out_of_sight(const Window& w, const RECT& on_screen) const {
  if (geom::empty(on_screen)) return true;
  const WindowTable& table = wm_.table();
  const HWND root = table.root(w).handle;
  std::vector<const Window*> front;
  gdi::Region uncovered(on_screen);
  for (HWND h : table.top_level()) {
    // Top-level windows are listed front to back, so those after the own root lie behind it and
    // can't cover it.
    if (h == root) break;
    const Window* o = table.get(h);
    if (!o || !(o->style & WS_VISIBLE) || !o->surface) continue;
    // A surface can be smaller than its window: one 5000 wide gets a surface of 4096, and its last
    // 904 columns cover nothing.
    const RECT layer{o->rect.left, o->rect.top, std::min(o->rect.right, o->rect.left + o->surface->width()),
                     std::min(o->rect.bottom, o->rect.top + o->surface->height())};
    if (!geom::overlaps(layer, on_screen)) continue;
    front.push_back(o);
    uncovered.subtract(layer);
  }
  if (!geom::empty(uncovered.box())) return false;
  // The screen shows what lies below a pixel a window has not painted.
  for (const Window* o : front) o->surface->flush();
  for (LONG y = on_screen.top; y < on_screen.bottom; ++y) {
    for (LONG x = on_screen.left; x < on_screen.right; ++x) {
      const bool covered = std::any_of(front.begin(), front.end(), [&](const Window* o) {
        if (!geom::contains(o->rect, POINT{x, y}) || x - o->rect.left >= o->surface->width() ||
            y - o->rect.top >= o->surface->height())
          return false;
        // A new surface is filled with 0, so a zero top byte means not painted yet. 0xFF102030
        // covers what is below, 0x00000000 lets it through.
        return (o->surface->row(y - o->rect.top)[x - o->rect.left] >> 24) != 0;
      });
      if (!covered) return false;
    }
  }
  return true;
}

// --- Device contexts ---

gdi::Region PaintManager::drawable(const Window& w, bool whole) const {
  const WindowTable& table = wm_.table();
  const Window& root = table.root(w);
  // The region is in surface coordinates: with the root at 20,30 on the screen, a child's client
  // area starting at 25,60 starts at 5,30 here.
  const int dx = -root.rect.left, dy = -root.rect.top;
  RECT area = whole ? table.screen_rect(w) : table.client_screen(w);
  area = geom::intersect(area, table.visible_screen(w));
  gdi::Region r(geom::offset(area, dx, dy));
  auto cut = [&](const Window& o) {
    if (o.style & WS_VISIBLE) r.subtract(geom::offset(table.screen_rect(o), dx, dy));
  };
  if (w.style & WS_CLIPCHILDREN) {
    for (HWND c : w.children)
      if (const Window* cw = table.get(c)) cut(*cw);
  }
  // The same climb as in clipped_from: at each level with WS_CLIPSIBLINGS, the visible siblings in
  // front are cut out.
  for (const Window* cur = &w; cur && cur->parent; cur = table.get(cur->parent)) {
    if (!(cur->style & WS_CLIPSIBLINGS)) continue;
    for (HWND s : table.get(cur->parent)->children) {
      if (s == cur->handle) break;
      if (const Window* sw = table.get(s)) cut(*sw);
    }
  }
  return r;
}

// The surface belongs to the root and is made on first use; a child gets its root's.
std::shared_ptr<gdi::Surface> PaintManager::surface_of(Window& w) {
  Window& root = wm_.table().root(w);
  if (!root.surface)
  {
    root.surface = std::make_shared<gdi::Surface>(surface_side(geom::width(root.rect)),
                                                  surface_side(geom::height(root.rect)));
    // Clear: where the window has not painted yet, the screen shows what it had.
    root.surface->fill(0);
  }
  return root.surface;
}

HDC PaintManager::open_dc(Window& w, bool whole, const RECT* client_part) {
  WindowTable& table = wm_.table();
  const Window& root = table.root(w);
  const int dx = -root.rect.left, dy = -root.rect.top;
  gdi::Region clip = drawable(w, whole);
  if (client_part) clip.intersect(geom::offset(*client_part, table.client_origin(w).x + dx, table.client_origin(w).y + dy));
  // A hidden window, or one with redraw off, still gets a valid context, but with an empty clip,
  // so its drawing lands nowhere.
  if (!table.shown(w) || !w.redraw) clip.set_rect({0, 0, 0, 0});
  const RECT corner = table.screen_rect(w);
  const POINT at = whole ? POINT{corner.left, corner.top} : table.client_origin(w);
  HDC dc = wm_.gdi().create_dc(surface_of(w), POINT{at.x + dx, at.y + dy}, clip);
  if (!dc) return nullptr;
  // Covered or not, the window's own area within its parents is its texts' room.
  const RECT own = geom::intersect(whole ? table.screen_rect(w) : table.client_screen(w), table.visible_screen(w));
  wm_.gdi().dc(dc)->set_window(w.handle, geom::offset(own, dx, dy));
  kernel::Process* p = kernel::current_process();
  // The clip's box is turned back into screen coordinates for release_dc to report. The process id
  // is 0 when no process is current.
  open_[dc] = OpenDc{w.handle, p ? p->id() : 0, geom::offset(clip.box(), -dx, -dy)};
  return dc;
}

HDC PaintManager::begin_paint(Window& w, PAINTSTRUCT& ps) {
  ps = PAINTSTRUCT{};
  const RECT update = w.update;
  const bool erase = w.erase;
  // The area and erase flag are copied above because this clears them. It comes before
  // WM_ERASEBKGND is sent, so whatever the procedure invalidates there stays for the next paint.
  validate(w, nullptr);
  HDC dc = open_dc(w, false, &update);
  ps.hdc = dc;
  ps.rcPaint = update;
  // fErase is TRUE only if erasing was wanted and the procedure returned 0, as default_message
  // does for a class without a background brush.
  if (erase && dc) ps.fErase = wm_.messenger().call(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

void PaintManager::end_paint(Window&, const PAINTSTRUCT& ps) { release_dc(ps.hdc); }

// Without a window the context draws on a scratch surface of the screen's size, which isn't shown.
// Its box is empty, so releasing it reports no change.
HDC PaintManager::get_dc(Window* w, bool whole) {
  if (w) return open_dc(*w, whole, nullptr);
  const int sw = wm_.screen_width(), sh = wm_.screen_height();
  if (!scratch_ || scratch_->width() != sw || scratch_->height() != sh) scratch_ = std::make_shared<gdi::Surface>(sw, sh);
  HDC dc = wm_.gdi().create_dc(scratch_, POINT{0, 0}, RECT{0, 0, sw, sh});
  if (!dc) return nullptr;
  kernel::Process* p = kernel::current_process();
  open_[dc] = OpenDc{nullptr, p ? p->id() : 0, RECT{}};
  return dc;
}

// Returns false for a context that isn't recorded here, such as one already released. The whole
// clip box is reported as changed, whether or not anything was drawn in it.
bool PaintManager::release_dc(HDC dc) {
  auto it = open_.find(dc);
  if (it == open_.end()) return false;
  const RECT box = it->second.screen_box;
  open_.erase(it);
  wm_.gdi().delete_dc(dc);
  screen_changed(box);
  return true;
}

void PaintManager::draw_frame(Window& w) {
  const RECT in = WindowTable::frame_insets(w);
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
  HDC dc = open_dc(w, true, nullptr);
  if (!dc) return;
  // Only the frame: the client area belongs to the window's procedure.
  const RECT client = client_area(w);
  // client_area starts at 0,0, so it is shifted by the left and top insets into window
  // coordinates.
  ExcludeClipRect(dc, in.left, in.top, in.left + client.right, in.top + client.bottom);
  const int width = geom::width(w.rect), height = geom::height(w.rect);
  // r is what is left inside the edges drawn so far; each step below shrinks it for the next.
  RECT r{0, 0, width, height};
  // Must be tested before WS_DLGFRAME and WS_BORDER, since a captioned window has both bits.
  if (captioned(w)) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // For a window 240 wide this is {1,1,239,27}.
    RECT bar{metrics::kBorder, metrics::kBorder, width - metrics::kBorder, metrics::kBorder + metrics::kCaptionHeight};
    const bool active = wm_.focus().foreground() == w.handle;
    FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    bar.left += 4;
    if (w.ex_style & WS_EX_CAPTIONOKBTN) {
      // The Pocket PC "ok" button; the dialog manager handles its taps.
      RECT ok = metrics::caption_ok_rect(width);
      // The title ends where the button begins. At a width of 240 the button's rectangle is
      // {211,1,239,27}, so the bar stops at 211, and the outline drawn is {214,5,236,23}.
      bar.right = ok.left;
      InflateRect(&ok, -3, -4);
      FrameRect(dc, &ok, GetSysColorBrush(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      DrawTextW(dc, u"ok", 2, &ok, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    DrawTextW(dc, w.text.c_str(), static_cast<int>(w.text.size()), &bar,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    r = {metrics::kBorder, metrics::kBorder + metrics::kCaptionHeight, width - metrics::kBorder,
         height - metrics::kBorder};
  } else if (w.style & WS_DLGFRAME) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    r = {metrics::kDialogFrame, metrics::kDialogFrame, width - metrics::kDialogFrame, height - metrics::kDialogFrame};
  } else if (w.style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    r = {metrics::kBorder, metrics::kBorder, width - metrics::kBorder, height - metrics::kBorder};
  }
  if (w.ex_style & WS_EX_CLIENTEDGE) {
    // BF_ADJUST shrinks r by the edge drawn, so a static edge and the scroll bars land inside it.
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  if (w.ex_style & WS_EX_STATICEDGE) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (w.style & WS_VSCROLL) {
    RECT bar{r.right - metrics::kScrollBar, r.top, r.right, r.bottom};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_SCROLLBAR));
  }
  if (w.style & WS_HSCROLL) {
    RECT bar{r.left, r.bottom - metrics::kScrollBar, r.right, r.bottom};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_SCROLLBAR));
  }
  release_dc(dc);
}

LRESULT PaintManager::default_message(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
  HDC dc = reinterpret_cast<HDC>(wp);
  // Sets the colours on the context and returns the background brush as the message's result.
  auto colours = [&](int text, int back) {
    SetTextColor(dc, GetSysColor(text));
    SetBkColor(dc, GetSysColor(back));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
  };
  switch (msg) {
    case WM_ERASEBKGND: {
      // Returning 0 says nothing was erased, which begin_paint passes on in fErase.
      if (!w.cls || !w.cls->background) return 0;
      const RECT rc = client_area(w);
      FillRect(dc, &rc, w.cls->background);
      return 1;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return colours(COLOR_WINDOWTEXT, COLOR_WINDOW);
    case WM_CTLCOLORBTN:
      return colours(COLOR_BTNTEXT, COLOR_BTNFACE);
    case WM_CTLCOLORSCROLLBAR:
      return colours(COLOR_WINDOWTEXT, COLOR_SCROLLBAR);
    case WM_CTLCOLORSTATIC: {
      // A disabled control's text is grey unless its parent chooses otherwise.
      const Window* control = wm_.table().get(reinterpret_cast<HWND>(lp));
      const bool greyed = control && (control->style & WS_DISABLED);
      return colours(greyed ? COLOR_GRAYTEXT : COLOR_STATICTEXT, COLOR_STATIC);
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX:
      return colours(COLOR_STATICTEXT, COLOR_STATIC);
    default:
      return 0;
  }
}

// --- Changes ---

void PaintManager::shown(Window& w) {
  if (w.top_level()) surface_of(w);
  invalidate_tree(w);
  if (w.top_level()) screen_changed(w.rect);
}

void PaintManager::hidden(Window& w) {
  WindowTable& table = wm_.table();
  if (w.top_level()) {
    // The windows below have surfaces of their own, so the screen only needs putting together
    // again. A child shares its parent's surface, so there the parent must paint the place it
    // left.
    screen_changed(w.rect);
    return;
  }
  if (Window* parent = table.get(w.parent)) {
    const POINT po = table.client_origin(*parent);
    const RECT area = geom::offset(table.screen_rect(w), -po.x, -po.y);
    invalidate(*parent, &area, true);
  }
}

// old_screen is where the window was. A top-level window that only moved keeps its pixels in its
// surface and needs no painting; a child's pixels are part of the shared surface, so both its old
// and new places are painted.
void PaintManager::moved(Window& w, const RECT& old_screen, bool sized) {
  WindowTable& table = wm_.table();
  if (w.top_level()) {
    // Done before the visibility test, so that a hidden window's surface also follows its size.
    if (sized && w.surface) w.surface->resize(surface_side(geom::width(w.rect)), surface_side(geom::height(w.rect)));
    if (!(w.style & WS_VISIBLE)) return;
    screen_changed(old_screen);
    screen_changed(w.rect);
    if (sized) invalidate_tree(w);
    return;
  }
  if (!table.shown(w)) return;
  if (Window* parent = table.get(w.parent)) {
    const POINT po = table.client_origin(*parent);
    // With the parent's client origin at 10,40, an old place of {30,60,80,90} becomes
    // {20,20,70,50}.
    const RECT area = geom::offset(old_screen, -po.x, -po.y);
    invalidate(*parent, &area, true);
  }
  invalidate_tree(w);
}

// A top-level window's new place in the order changes only how the surfaces lie over each other; a
// child must be painted again into the shared one.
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

void PaintManager::activation_changed(HWND h) {
  Window* w = wm_.table().get(h);
  if (!w || !captioned(*w) || !wm_.table().shown(*w)) return;
  // Only the caption's colours depend on activation, so the client area isn't invalidated.
  w->frame_dirty = true;
  dirty_.insert_or_assign(h, w);
  if (w->queue) w->queue->poke();
}

// Drops every record of the window, including contexts still open on it; a later release_dc on one
// of those returns false.
void PaintManager::forget(Window& w) {
  dirty_.erase(w.handle);
  out_of_sight_.erase(w.handle);
  for (auto it = open_.begin(); it != open_.end();) {
    if (it->second.window == w.handle) {
      wm_.gdi().delete_dc(it->first);
      it = open_.erase(it);
    } else {
      ++it;
    }
  }
  if (w.top_level() && (w.style & WS_VISIBLE)) screen_changed(w.rect);
}

// Only the records are dropped here. Those with process id 0, opened outside any process, stay.
void PaintManager::process_ended(std::uint32_t pid) {
  // The drawing room releases the process's DCs itself.
  std::erase_if(open_, [pid](const auto& e) { return e.second.pid == pid && pid != 0; });
}

void PaintManager::screen_changed(const RECT& r) {
  if (geom::empty(r)) return;
  // Runs before the early return below, so a held paint is looked at again even when r is already
  // listed. A hold with an empty rectangle overlaps nothing, so any change lifts it.
  std::erase_if(out_of_sight_, [&](const auto& held) {
    if (!geom::overlaps(held.second, r) && !geom::empty(held.second)) return false;
    if (Window* w = wm_.table().get(held.first); w && w->queue) w->queue->poke();
    return true;
  });
  for (auto& d : screen_dirty_) {
    if (geom::same(geom::intersect(d, r), r)) return;
  }
  screen_dirty_.push_back(r);
  // The 17th rectangle folds the list into one around them all, which keeps it short but may cover
  // more than what changed.
  if (screen_dirty_.size() > 16) {
    RECT all{};
    for (auto& d : screen_dirty_) all = geom::unite(all, d);
    screen_dirty_.assign(1, all);
  }
}

std::vector<RECT> PaintManager::take_screen_changes() {
  std::vector<RECT> out;
  // The swap leaves the list empty, so a change is handed over once.
  out.swap(screen_dirty_);
  return out;
}

}  // namespace kp::user
