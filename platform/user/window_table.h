// The device's windows: handles, the tree of parents and children, the
// z-order of the top-level windows (a topmost band in front of the normal
// one), geometry and hit-testing. Pure bookkeeping: it sends no messages.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "user/window.h"

namespace kp::user {

class WindowTable {
 public:
  Window* get(HWND h) const;
  std::shared_ptr<Window> hold(HWND h) const;
  // Gives the window its handle and links it: a top-level window goes in
  // front of its band, a child behind its siblings.
  HWND insert(std::shared_ptr<Window> w);
  // Unlinks the window from its parent or the z-order and forgets it.
  void erase(HWND h);
  std::size_t size() const { return windows_.size(); }
  template <class Fn>
  void for_each(Fn&& fn) const {
    for (auto& [h, w] : windows_) fn(*w);
  }

  // --- Order ---
  const std::vector<HWND>& top_level() const { return z_; }  // front to back
  // Front of its band; the windows it owns stay in front of it.
  void raise(Window& w);
  void lower(Window& w);
  // Directly behind `after` (a sibling, or a top-level window of the same band).
  void place_behind(Window& w, const Window& after);
  // Moves a top-level window between the bands.
  void set_topmost(Window& w, bool topmost);

  // --- Geometry (screen coordinates unless said otherwise) ---
  static RECT frame_insets(const Window& w);  // left, top, right, bottom widths
  RECT screen_rect(const Window& w) const;
  POINT client_origin(const Window& w) const;
  RECT client_screen(const Window& w) const;
  // The part of the window not clipped by its ancestors' client areas.
  RECT visible_screen(const Window& w) const;
  Window& root(const Window& w) const;
  // The window and every ancestor have WS_VISIBLE.
  bool shown(const Window& w) const;
  bool is_descendant(const Window& w, HWND ancestor) const;

  // The deepest shown window at the point; disabled windows are passed over
  // when `skip_disabled`.
  HWND hit_test(POINT p, bool skip_disabled) const;
  // Where a tap at the point goes: like hit_test over disabled windows,
  // except that a disabled top-level window (the owner of a modal dialog)
  // takes the tap and drops it instead of letting it reach what lies behind.
  HWND input_target(POINT p) const;
  HWND child_at(const Window& parent, POINT p, bool skip_disabled) const;

  // The window and its descendants, parents before children, each level
  // back to front: the order in which they paint.
  void paint_order(const Window& w, const std::function<void(Window&)>& fn) const;

 private:
  bool in_topmost_band(HWND h) const;
  void unlink(Window& w);

  std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> windows_;
  std::vector<HWND> z_;
  std::uintptr_t next_ = 0x10010;
};

}  // namespace kp::user
