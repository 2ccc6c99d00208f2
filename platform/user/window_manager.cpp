/*
 * Wires the parts of the window system together and gives outside callers a plain view of it.
 * Construction publishes the manager as a kernel service and hooks process exit; destruction ends
 * the programs before it withdraws the service. Inspection calls copy table state into WindowInfo,
 * so a result outlives its window. Screen changes gather in the painter until screen() takes them
 * and composes those rectangles from the windows' surfaces. Cleanup after a thread or process
 * collects handles first, then removes windows before their threads' queues.
 */
#include "user/window_manager.h"

#include <algorithm>

#include "base/text.h"
#include "gdi/gdi.h"
#include "kernel/kernel.h"
#include "user/rect_math.h"

namespace kp::user {

WindowManager& current_window_manager() { return kernel::current_kernel().service<WindowManager>(); }

WindowManager::WindowManager(kernel::Kernel& kernel, gdi::Gdi& gdi) : kernel_(kernel), gdi_(gdi) {
  gdi_.set_screen_size(screen_width_, screen_height_);
  kernel_.provide<WindowManager>(this);
  // The hook captures a copy of the shared pointer instead of `this`, so the cell it tests stays
  // allocated even after the manager is destroyed.
  kernel_.add_exit_hook([self = self_](kernel::Process& p) {
    if (*self) (*self)->on_process_exit(p);
  });
}

// Programs end while the service and self_ are still set, so an exit hook that runs meanwhile
// still reaches a complete manager.
WindowManager::~WindowManager() {
  // No device thread may call in once the room is gone.
  kernel_.terminate_all();
  *self_ = nullptr;
  kernel_.provide<WindowManager>(nullptr);
}

// Returns 0 when the registry refuses the class; the error code is dropped here.
ATOM WindowManager::register_system_class(const WNDCLASSW& wc) {
  DWORD error = 0;
  auto c = classes_.add(wc, 0, error);
  return c ? c->atom : 0;
}

void WindowManager::set_message_filter(HWND window, MessageFilter filter) {
  if (Window* w = table_.get(window)) w->filter = std::move(filter);
}

void WindowManager::release_thread_windows(std::uint32_t tid) {
  // Handles are gathered first because removing a window changes the map that for_each is walking.
  std::vector<HWND> mine;
  table_.for_each([&](Window& w) {
    if (w.tid == tid) mine.push_back(w.handle);
  });
  for (HWND h : mine) lifecycle_.remove_silently(h);
}

void WindowManager::on_process_exit(kernel::Process& p) {
  std::vector<std::uint32_t> tids;
  messenger_.for_each_queue([&](ThreadQueue& q) {
    if (q.pid == p.id()) tids.push_back(q.tid);
  });
  std::vector<HWND> mine;
  table_.for_each([&](Window& w) {
    if (w.pid == p.id()) mine.push_back(w.handle);
  });
  // Removing one window may take others on the list with it, which is why handles are kept here
  // and not Window pointers.
  for (HWND h : mine) lifecycle_.remove_silently(h);
  for (auto tid : tids) messenger_.remove_queue(tid);
  hot_keys_.remove_process(p.id());
  classes_.remove_process(p.id());
  painter_.process_ended(p.id());
}

void WindowManager::reap_finished_threads() {
  std::vector<std::uint32_t> ended;
  messenger_.for_each_queue([&](ThreadQueue& q) {
    if (q.thread->finished()) ended.push_back(q.tid);
  });
  for (auto tid : ended) {
    release_thread_windows(tid);
    messenger_.remove_queue(tid);
  }
}

void WindowManager::press_key(UINT vk) {
  input_.key(vk, true);
  input_.key(vk, false);
}

// Aims at the part left after clipping by ancestors and the screen. On a 240 by 320 screen a
// top-level window spanning x 200 to 280 and y 100 to 140 is cut to x 200 to 240, so the tap lands
// at (220, 120). Windows lying in front are not considered: the router may deliver the tap to one
// of them.
bool WindowManager::tap(HWND window) {
  Window* w = table_.get(window);
  if (!w || !table_.shown(*w)) return false;
  const RECT r = geom::intersect(table_.visible_screen(*w), RECT{0, 0, screen_width_, screen_height_});
  if (geom::empty(r)) return false;
  const POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  input_.tap_down(c);
  input_.tap_up(c);
  return true;
}

bool WindowManager::post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return messenger_.post(window, message, wparam, lparam);
}

WindowInfo WindowManager::snapshot(const Window& w) const {
  WindowInfo i;
  i.handle = w.handle;
  i.parent = w.parent;
  i.pid = w.pid;
  i.tid = w.tid;
  i.class_name = w.cls ? w.cls->name : std::u16string();
  i.title = w.text;
  i.id = static_cast<int>(w.id);
  i.rect = table_.screen_rect(w);
  // Visible takes the ancestors into account, while enabled below looks at the window's own style
  // alone.
  i.visible = table_.shown(w);
  i.enabled = !(w.style & WS_DISABLED);
  i.topmost = (w.ex_style & WS_EX_TOPMOST) != 0;
  i.foreground = focus_.foreground() == w.handle;
  i.focused = focus_.keyboard_target() == w.handle;
  return i;
}

std::vector<WindowInfo> WindowManager::windows() const {
  std::vector<WindowInfo> out;
  for (HWND h : table_.top_level())
    if (const Window* w = table_.get(h)) out.push_back(snapshot(*w));
  return out;
}

std::vector<WindowInfo> WindowManager::children(HWND parent) const {
  std::vector<WindowInfo> out;
  // A std::function, because the lambda has to call itself by name to descend. Recording a child
  // before walking into it puts parents first.
  std::function<void(const Window&)> walk = [&](const Window& w) {
    for (HWND c : w.children) {
      if (const Window* cw = table_.get(c)) {
        out.push_back(snapshot(*cw));
        walk(*cw);
      }
    }
  };
  if (const Window* w = table_.get(parent)) walk(*w);
  return out;
}

std::optional<WindowInfo> WindowManager::info(HWND window) const {
  const Window* w = table_.get(window);
  if (!w) return std::nullopt;
  return snapshot(*w);
}

// The frontmost match wins, and child windows are not searched. With both texts empty the
// frontmost top-level window is returned.
HWND WindowManager::find_window(std::u16string_view class_name, std::u16string_view title) const {
  for (HWND h : table_.top_level()) {
    const Window* w = table_.get(h);
    if (!w) continue;
    if (!class_name.empty() && (!w->cls || !text::equal_nocase(w->cls->name, class_name))) continue;
    if (!title.empty() && w->text != title) continue;
    return h;
  }
  return nullptr;
}

// Ids may repeat in different branches; the first in depth-first order is taken.
HWND WindowManager::control(HWND parent, int id) const {
  for (const auto& c : children(parent))
    if (c.id == id) return c.handle;
  return nullptr;
}

gdi::Screen& WindowManager::screen() {
  const std::vector<RECT> changes = painter_.take_screen_changes();
  if (changes.empty()) return screen_;
  std::vector<gdi::Screen::Layer> layers;
  const auto& z = table_.top_level();
  // The z-order runs front to back, so it is walked in reverse to put the rearmost layer first and
  // let nearer windows cover it.
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    const Window* w = table_.get(*it);
    if (w && (w->style & WS_VISIBLE) && w->surface) layers.push_back({w->surface.get(), w->rect});
  }
  for (const RECT& r : changes) screen_.compose(layers, r);
  return screen_;
}

std::uint32_t WindowManager::pixel(int x, int y) { return screen().pixel(x, y); }

bool WindowManager::write_screenshot(const std::string& png_file) { return screen().write_png(png_file); }

// Only resets the background and marks the full area as changed; the windows reappear when
// screen() next composes.
void WindowManager::redraw_screen() {
  COLORREF desktop = 0;
  gdi_.sys_color(COLOR_BACKGROUND, &desktop);
  screen_.resize(screen_width_, screen_height_, gdi::opaque_from_colorref(desktop));
  painter_.screen_changed({0, 0, screen_width_, screen_height_});
}

void WindowManager::set_orientation(bool want_landscape) {
  if (want_landscape == landscape()) return;
  std::swap(screen_width_, screen_height_);
  gdi_.set_screen_size(screen_width_, screen_height_);
  redraw_screen();
  // Works on a copy, and looks each handle up again, because a window's reaction may reorder,
  // create or destroy top-level windows.
  for (HWND h : std::vector<HWND>(table_.top_level()))
    if (table_.get(h)) messenger_.notify(h, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
}

}  // namespace kp::user
