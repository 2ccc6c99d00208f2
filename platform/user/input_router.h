// Input from the stylus, the keys and the hardware buttons, whether it comes
// from outside (the emulator, tests) or from programs (keybd_event,
// mouse_event): hit-testing, capture, double clicks, hot keys, the focus
// window, the power button, and the key state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "ce/user.h"

namespace kp::user {

class WindowManager;

class InputRouter {
 public:
  explicit InputRouter(WindowManager& wm) : wm_(wm) {}

  void tap_down(POINT p);
  void tap_up(POINT p);
  void stylus_move(POINT p);
  void key(UINT vk, bool down);
  void type_text(std::u16string_view text);
  // mouse_event: absolute coordinates run from 0 to 65535 across the screen.
  void mouse(DWORD flags, DWORD dx, DWORD dy);
  void set_power_handler(std::function<void()> handler) { power_ = std::move(handler); }

  POINT cursor() const { return cursor_; }
  void set_cursor(POINT p) { cursor_ = p; }
  // The cursor's shape (SetCursor): null, the arrow or the wait cursor,
  // and how many times the wait cursor has been put up.
  HCURSOR cursor_shape() const { return shape_; }
  void set_cursor_shape(HCURSOR shape, bool wait) {
    if (wait && shape_ != shape) ++wait_shows_;
    shape_ = shape;
  }
  int wait_cursor_shows() const { return wait_shows_; }
  bool key_down(UINT vk) const { return down_[vk & 0xFF]; }
  bool caps_lock() const { return caps_; }
  // GetAsyncKeyState: bit 15 while down, bit 0 when pressed since the last call.
  SHORT async_state(int vk);
  SHORT key_state(int vk) const;

 private:
  HWND pointer_target(POINT p) const;
  void button(UINT msg, POINT p);
  UINT modifiers() const;

  WindowManager& wm_;
  POINT cursor_{0, 0};
  HCURSOR shape_ = nullptr;
  int wait_shows_ = 0;
  std::array<bool, 256> down_{};
  std::array<bool, 256> pressed_{};
  std::array<bool, 256> taken_by_hot_key_{};
  bool caps_ = false;
  struct Click {
    HWND hwnd = nullptr;
    std::int64_t time_ns = 0;
    POINT at{};
  } last_click_;
  std::function<void()> power_;
};

}  // namespace kp::user
