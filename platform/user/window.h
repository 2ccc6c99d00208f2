// One window: its class, styles, place in the tree, text and data, the
// thread that owns it and its painting state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ce/user.h"
#include "user/window_class.h"

namespace kp::kernel {
class Thread;
}
namespace kp::gdi {
class Surface;
}

namespace kp::user {

class ThreadQueue;

// Sees a message a loop has just taken for the window or one of its
// descendants; true means it was handled there (the dialog manager).
using MessageFilter = std::function<bool(const MSG&)>;

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  // In the parent's client coordinates for a child, on the screen otherwise.
  RECT rect{};
  HWND parent = nullptr;  // only child windows have one
  HWND owner = nullptr;   // only top-level windows have one
  std::vector<HWND> children;  // front to back; also the tab order
  UINT_PTR id = 0;
  std::u16string text;
  HINSTANCE instance = nullptr;
  LONG_PTR user_data = 0;
  std::vector<LONG_PTR> extra;  // one slot per 4 bytes of the class's window extra
  kernel::Thread* thread = nullptr;
  ThreadQueue* queue = nullptr;
  std::uint32_t tid = 0;
  std::uint32_t pid = 0;
  HICON icon_big = nullptr;
  HICON icon_small = nullptr;
  HFONT font = nullptr;
  bool destroying = false;
  // It has been visible at least once (a program's new window takes the
  // front when it first shows).
  bool shown_before = false;
  bool redraw = true;
  // Taps pass through to what lies behind (group boxes, plain statics).
  bool tap_through = false;
  MessageFilter filter;

  // Painting: the bounding rectangle still to be painted (client
  // coordinates), whether its background still needs erasing, whether the
  // frame needs drawing, and how often the region changed.
  RECT update{};
  bool erase = false;
  bool frame_dirty = false;
  std::uint64_t update_epoch = 0;
  std::shared_ptr<gdi::Surface> surface;  // top-level windows draw into their own

  bool top_level() const { return parent == nullptr; }
};

}  // namespace kp::user
