// Invalidation, painting and device contexts of windows.
#include "kernel/kernel.h"
#include "user/window_manager.h"

using namespace kp::user;
namespace kernel = kp::kernel;

namespace {

// Lets programs mark areas of windows as stale, paint them and obtain device contexts. Each window
// record carries one update rectangle; invalidating and validating go through the painter, and
// UpdateWindow sends WM_PAINT at once when that rectangle is not empty. A program's paint handler
// then brackets its drawing with BeginPaint and EndPaint, which must get the same PAINTSTRUCT.
WindowManager& wm() { return current_window_manager(); }

}  // namespace

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  WindowManager& m = wm();
  if (!hWnd) {
    // No window means every top-level one, in full and with erasing; the rectangle and the erase
    // flag of the caller are not used. The loop runs over a copy of the list and looks up each
    // handle again.
    for (HWND h : std::vector<HWND>(m.table().top_level()))
      if (Window* w = m.table().get(h)) m.painter().invalidate(*w, nullptr, true);
    return TRUE;
  }
  Window* w = m.table().get(hWnd);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  m.painter().invalidate(*w, lpRect, bErase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  Window* w = wm().table().get(hWnd);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  wm().painter().validate(*w, lpRect);
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, RECT* lpRect, BOOL) {
  Window* w = wm().table().get(hWnd);
  if (!w) return FALSE;
  // The rectangle is handed out even when the result is FALSE.
  if (lpRect) *lpRect = w->update;
  return wm().painter().needs_paint(*w) && !(w->update.right <= w->update.left) ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hWnd) {
  WindowManager& m = wm();
  auto w = m.table().hold(hWnd);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only the window's own thread paints here. For a window of another thread, a hidden one or one
  // with an empty update area nothing is sent, and the call still succeeds.
  if (w->thread == kernel::current_thread() && m.table().shown(*w) && w->update.right > w->update.left &&
      w->update.bottom > w->update.top) {
    MSG paint{};
    paint.hwnd = hWnd;
    paint.message = WM_PAINT;
    m.messenger().dispatch(paint);
  }
  return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN, UINT flags) {
  WindowManager& m = wm();
  Window* w = m.table().get(hWnd);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (flags & RDW_INVALIDATE) m.painter().invalidate(*w, lprcUpdate, (flags & RDW_ERASE) != 0);
  // Runs after the invalidation, so with both flags set the validation has the last word on the
  // area.
  if (flags & RDW_VALIDATE) m.painter().validate(*w, lprcUpdate);
  if (flags & RDW_UPDATENOW) {
    // Handles are collected first and painted afterwards, because a paint handler may destroy
    // windows. UpdateWindow looks up each handle again and fails harmlessly for one that is gone.
    std::vector<HWND> order;
    m.table().paint_order(*w, [&](Window& d) {
      // Without RDW_ALLCHILDREN only the window itself is kept from the walk.
      if (d.handle == hWnd || (flags & RDW_ALLCHILDREN)) order.push_back(d.handle);
    });
    for (HWND h : order) UpdateWindow(h);
  }
  return TRUE;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint) {
  WindowManager& m = wm();
  auto w = m.table().hold(hWnd);
  if (!w || !lpPaint) {
    kernel::set_last_error(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return m.painter().begin_paint(*w, *lpPaint);
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  WindowManager& m = wm();
  auto w = m.table().hold(hWnd);
  if (!w || !lpPaint) return FALSE;
  m.painter().end_paint(*w, *lpPaint);
  return TRUE;
}

HDC GetDC(HWND hWnd) {
  WindowManager& m = wm();
  Window* w = nullptr;
  if (hWnd) {
    w = m.table().get(hWnd);
    if (!w) {
      kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  // A null window is passed on when the caller gave no handle; an invalid handle has already
  // failed above. The flag is the one difference from GetWindowDC.
  return m.painter().get_dc(w, false);
}

HDC GetWindowDC(HWND hWnd) {
  WindowManager& m = wm();
  Window* w = nullptr;
  if (hWnd) {
    w = m.table().get(hWnd);
    if (!w) {
      kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  return m.painter().get_dc(w, true);
}

// The device context alone identifies what is released; the window argument is not used.
int ReleaseDC(HWND, HDC hDC) { return wm().painter().release_dc(hDC) ? 1 : 0; }
