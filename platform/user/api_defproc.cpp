// The default handling of window messages.
#include "base/text.h"
#include "kernel/kernel.h"
#include "user/window_manager.h"

using namespace kp::user;

// Gives a window message its default effect once a procedure passes it on. The handle is looked up
// first, and a dead one ends in 0 whatever the message. Text, font, icons and the redraw flag are
// kept in the window's own record, while focus, capture and painting go through the window
// manager, and messages without a case end at the painter.
LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowManager& wm = current_window_manager();
  Window* w = wm.table().get(hWnd);
  if (!w) return 0;
  switch (Msg) {
    case WM_CLOSE:
      // Destroying may run the program's code and end the window, so `w` must not be touched after
      // this call.
      DestroyWindow(hWnd);
      return 0;
    case WM_SETTEXT:
      wm.lifecycle().set_text(*w, lParam ? kp::text::view(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string_view());
      return TRUE;
    case WM_GETTEXT:
      // wParam is the buffer's size in characters, so a size of 0 leaves no room even for the
      // terminator.
      if (wParam == 0 || !lParam) return 0;
      return static_cast<LRESULT>(kp::text::copy_to(reinterpret_cast<WCHAR*>(lParam), wParam, w->text));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) wm.painter().invalidate(*w, nullptr, true);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
      HICON& slot = wParam == ICON_SMALL ? w->icon_small : w->icon_big;
      // Any wParam other than ICON_SMALL means the big icon. The old handle is read before the
      // slot is overwritten, because the sender gets it back.
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_SMALL ? w->icon_small : w->icon_big);
    case WM_SETREDRAW:
      w->redraw = wParam != 0;
      return 0;
    case WM_ACTIVATE:
      // An activated window takes the focus unless it already holds it in
      // one of its children.
      if (LOWORD(wParam) != WA_INACTIVE) {
        Window* f = wm.table().get(wm.focus().focus());
        if (!f || (f != w && !wm.table().is_descendant(*f, hWnd))) wm.focus().set_focus(hWnd);
      }
      return 0;
    case WM_CANCELMODE:
      if (wm.focus().capture() == hWnd) wm.focus().release_capture();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    default:
      return wm.painter().default_message(*w, Msg, wParam, lParam);
  }
}

// The way back to a replaced procedure: SetWindowLongW returns the old one, and it is called here
// directly, on the caller's thread.
LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!lpPrevWndFunc) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
