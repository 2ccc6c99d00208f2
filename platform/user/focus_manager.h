// The foreground window (one, device-wide), activation, each thread's focus
// window, and the stylus capture.
#pragma once

#include "ce/user.h"

namespace kp::user {

class WindowManager;
struct Window;

class FocusManager {
 public:
  explicit FocusManager(WindowManager& wm) : wm_(wm) {}

  HWND foreground() const { return foreground_; }
  // Brings the window's top-level window to the front of its band and makes
  // it the foreground window: WM_ACTIVATE (WA_INACTIVE) to the old one, then
  // (`how`) to the new one, each on its own thread and in that order.
  bool set_foreground(HWND h, WORD how = WA_ACTIVE);
  // Activation without moving the window in the z-order.
  void activate(HWND top_level, WORD how) { change(top_level, how, false); }
  // A top-level window is being hidden or destroyed: when it was in front,
  // the next one that can take the foreground does.
  void leaving(const Window& w);
  // Which window a newly free foreground goes to, passing over `excluding`:
  // its owner, else the next one below it in the z-order, else the frontmost.
  HWND next_candidate(HWND excluding) const;

  // The caller's thread's focus window. Focusing a window of the thread that
  // is in front also activates the window's top-level window.
  HWND set_focus(HWND h);
  HWND focus() const;
  // Where keys go: the focus of the thread in front, else the front window.
  HWND keyboard_target() const;

  HWND set_capture(HWND h);
  bool release_capture();
  HWND capture() const;  // the caller's thread's, or any from outside
  HWND capture_window() const { return capture_; }

  // The window is gone; no messages.
  void forget(HWND h);

 private:
  void change(HWND next, WORD how, bool raise);

  WindowManager& wm_;
  HWND foreground_ = nullptr;
  HWND capture_ = nullptr;
};

}  // namespace kp::user
