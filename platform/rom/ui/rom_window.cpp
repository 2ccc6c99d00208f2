/*
 * Ties a native window to a C++ object. create registers the class if needed and passes the object
 * as the creation parameter; proc stores it in GWL_USERDATA at WM_CREATE and from then on routes
 * messages to its on_message. WM_NCDESTROY cuts the link again, so window and object can end in
 * either order.
 */
#include "rom/ui/rom_window.h"

#include <exception>

#include "ce/kernel.h"
#include "kernel/kernel.h"

namespace kp::rom {

RomWindow::~RomWindow() {
  // Objects a process keeps may go with the process, after its windows and
  // off its threads; a thread being terminated unwinds through here. Either
  // way the windows go with the process.
  if (!hwnd_ || !kernel::current_thread()) return;
  // Clearing the slot first keeps the messages that DestroyWindow sends from reaching a
  // half-destroyed object; proc hands them to DefWindowProcW instead.
  SetWindowLongW(hwnd_, GWL_USERDATA, 0);
  if (std::uncaught_exceptions() == 0) DestroyWindow(hwnd_);
}

bool RomWindow::create(const WindowParams& params) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW existing{};
  if (!GetClassInfoW(instance, params.class_name, &existing)) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &RomWindow::proc;
    wc.hInstance = instance;
    wc.lpszClassName = params.class_name;
    if (!RegisterClassW(&wc)) return false;
  }
  const RECT& r = params.rect;
  return CreateWindowExW(params.ex_style, params.class_name, params.title, params.style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, params.parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(params.id)),
                         instance, this) != nullptr;
}

void RomWindow::invalidate() const {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT RomWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (dc) on_paint(dc, client);
    EndPaint(hwnd_, &ps);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;  // on_paint covers the whole client area
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT RomWindow::proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<RomWindow*>(GetWindowLongW(hwnd, GWL_USERDATA));
  if (!self && message == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    self = static_cast<RomWindow*>(cs->lpCreateParams);
    // Set before on_message sees WM_CREATE, so a handler can use hwnd() although CreateWindowExW
    // has not returned yet.
    self->hwnd_ = hwnd;
    SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
  const LRESULT result = self->on_message(message, wparam, lparam);
  // The result is already held in a local and the link is cut before on_destroyed, because that
  // call may delete the object; self must not be touched after it.
  if (message == WM_NCDESTROY) {
    SetWindowLongW(hwnd, GWL_USERDATA, 0);
    self->hwnd_ = nullptr;
    self->on_destroyed();
  }
  return result;
}

}  // namespace kp::rom
