// What needs painting and where it shows: each window's update rectangle,
// WM_PAINT for the first window in painting order that needs it, and the
// parts of the screen to compose again.
//
// Windows of one top-level window paint into its surface, parents before
// children and each level back to front. Whatever paints an area therefore
// paints over the windows that come later there, so they are asked to paint
// that area again.
#pragma once

#include <functional>
#include <unordered_set>
#include <vector>

#include "ce/user.h"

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
  // and that `accept` lets through.
  HWND next_to_paint(ThreadQueue& q, const std::function<bool(HWND)>& accept);

  // Changes that make something paint or compose again.
  void created(Window& w);
  void shown(Window& w);
  void hidden(Window& w);
  void moved(Window& w, const RECT& old_screen, bool sized);
  void restack(Window& w);
  void frame_changed(Window& w);
  void forget(Window& w);

  // BeginPaint / EndPaint, GetDC / ReleaseDC and the default handling of
  // the drawing messages.
  HDC begin_paint(Window& w, PAINTSTRUCT& ps);
  void end_paint(Window& w, const PAINTSTRUCT& ps);
  LRESULT default_message(Window& w, UINT msg, WPARAM wp, LPARAM lp);

  // Screen areas to compose again, in screen coordinates.
  void screen_changed(const RECT& r);
  std::vector<RECT> take_screen_changes();

 private:
  void mark(Window& w, const RECT& client, bool erase);
  void invalidate_tree(Window& w);
  void cover_later(Window& w, const RECT& screen);

  WindowManager& wm_;
  std::unordered_set<HWND> dirty_;
  std::vector<RECT> screen_dirty_;
};

}  // namespace kp::user
