// What needs painting and where it shows: each window's update rectangle,
// WM_PAINT for the first window in painting order that needs it, the
// window's device contexts, its frame, and the parts of the screen to
// compose again.
//
// Every top-level window has a surface; its descendants paint into it,
// parents before children and each level back to front. A window's DC is
// clipped to its visible part, minus its children under WS_CLIPCHILDREN and
// the siblings in front of it under WS_CLIPSIBLINGS. Whatever a window
// paints over windows that come later there asks them to paint that area
// again. A paint that nothing of would show, under the windows in front,
// waits until the screen changes where it lies.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ce/user.h"

namespace kp::gdi {
class Region;
class Surface;
}  // namespace kp::gdi

namespace kp::user {

class WindowManager;
class ThreadQueue;
struct Window;

class PaintManager {
 public:
  explicit PaintManager(WindowManager& wm) : wm_(wm) {}

  // `client` null: the whole client area.
  void invalidate(Window& w, const RECT* client, bool erase);
  void validate(Window& w, const RECT* client);
  bool needs_paint(const Window& w) const;
  // The first window of the thread, in painting order, that needs painting
  // and that `accept` lets through. Frames waiting to be drawn are drawn on
  // the way.
  HWND next_to_paint(ThreadQueue& q, const std::function<bool(HWND)>& accept);

  // BeginPaint / EndPaint, GetDC / ReleaseDC and the default handling of
  // the drawing messages.
  HDC begin_paint(Window& w, PAINTSTRUCT& ps);
  void end_paint(Window& w, const PAINTSTRUCT& ps);
  // `whole`: the window with its frame (GetWindowDC). Null window: a DC
  // over a scratch image of the screen's size, for measuring.
  HDC get_dc(Window* w, bool whole);
  bool release_dc(HDC dc);
  LRESULT default_message(Window& w, UINT msg, WPARAM wp, LPARAM lp);

  // Changes that make something paint or compose again.
  void shown(Window& w);
  void hidden(Window& w);
  void moved(Window& w, const RECT& old_screen, bool sized);
  void restack(Window& w);
  void frame_changed(Window& w);
  void activation_changed(HWND h);
  void forget(Window& w);
  void process_ended(std::uint32_t pid);

  // Screen areas to compose again, in screen coordinates.
  void screen_changed(const RECT& r);
  std::vector<RECT> take_screen_changes();

 private:
  struct OpenDc {
    HWND window;
    std::uint32_t pid;
    RECT screen_box;  // what drawing through it may have changed
  };

  void mark(Window& w, const RECT& client, bool erase);
  // The screen pixels the window's pending paint would reach.
  RECT paint_on_screen(const Window& w) const;
  // Whether none of them shows: each lies under a painted pixel of a window
  // in front of the window's own top-level window.
  bool out_of_sight(const Window& w, const RECT& on_screen) const;
  void invalidate_tree(Window& w);
  void cover_later(Window& w, const RECT& screen);
  bool clipped_from(const Window& w, const Window& later) const;
  // In the root surface's pixels; the whole window or its client area.
  gdi::Region drawable(const Window& w, bool whole) const;
  std::shared_ptr<gdi::Surface> surface_of(Window& w);
  HDC open_dc(Window& w, bool whole, const RECT* client_part);
  void draw_frame(Window& w);

  WindowManager& wm_;
  // Windows that may need painting; a window leaves before it is destroyed
  // (forget), so the pointers stay good.
  std::unordered_map<HWND, Window*> dirty_;
  // Windows whose paint waits because nothing of it would show, with the
  // screen area found covered; a change of the screen there wakes them.
  std::unordered_map<HWND, RECT> out_of_sight_;
  std::vector<RECT> screen_dirty_;
  std::unordered_map<HDC, OpenDc> open_;
  std::shared_ptr<gdi::Surface> scratch_;
};

}  // namespace kp::user
