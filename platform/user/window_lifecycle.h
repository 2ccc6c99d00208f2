// Making, showing, moving, enabling and destroying windows, with the
// messages the programs expect on the way.
#pragma once

#include <string_view>

#include "ce/user.h"

namespace kp::user {

class WindowManager;
struct Window;

struct CreateParams {
  DWORD ex_style = 0;
  LPCWSTR class_name = nullptr;
  LPCWSTR title = nullptr;
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  HWND parent = nullptr;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  LPVOID param = nullptr;
};

class WindowLifecycle {
 public:
  explicit WindowLifecycle(WindowManager& wm) : wm_(wm) {}

  HWND create(const CreateParams& p);
  // WM_DESTROY to the window and then its descendants, which all still
  // exist meanwhile; then WM_NCDESTROY from the bottom up as they go.
  bool destroy(HWND h);
  // Returns whether the window was visible before.
  bool show(HWND h, int cmd);
  // Returns whether the window was disabled before.
  bool enable(HWND h, bool enable);
  bool set_pos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags);
  void set_text(Window& w, std::u16string_view text);

  // The window's thread or process has ended: it goes without messages.
  void remove_silently(HWND h);

 private:
  bool may_take_front(const Window& w) const;
  void send_destroy(Window& w);
  void tear_down(HWND h, bool with_messages);
  void tell_moved(Window& w, bool moved, bool sized);

  WindowManager& wm_;
};

}  // namespace kp::user
