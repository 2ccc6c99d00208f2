// Capture, hot keys, synthesized input and the key state.
#include "kernel/kernel.h"
#include "user/metrics.h"
#include "user/window_manager.h"

using namespace kp::user;
namespace kernel = kp::kernel;

namespace {

// Connects the programs' input calls to the window manager: capture goes to its focus part, hot
// keys to their own table, and keys, pointer and cursor shape to its input part. Key and mouse
// events made by programs enter through that same input part, so the state calls read what it
// holds. Hot keys belong to a thread and a process, taken from the window if one is given and from
// the caller otherwise.
WindowManager& wm() { return current_window_manager(); }

}  // namespace

HWND SetCapture(HWND hWnd) { return wm().focus().set_capture(hWnd); }

BOOL ReleaseCapture() { return wm().focus().release_capture() ? TRUE : FALSE; }

HWND GetCapture() { return wm().focus().capture(); }

BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
  WindowManager& m = wm();
  kernel::Thread* self = kernel::current_thread();
  HotKey k;
  k.id = id;
  k.modifiers = fsModifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN);
  k.on_release = (fsModifiers & MOD_KEYUP) != 0;
  // Only the low byte of the key code is kept, and UnregisterFunc1 masks its arguments in the same
  // way, so both name the same key.
  k.vk = vk & 0xFF;
  if (hWnd) {
    Window* w = m.table().get(hWnd);
    if (!w) {
      kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // A caller without a current thread passes this check and registers for the window's own
    // thread.
    if (self && w->thread != self) {
      kernel::set_last_error(ERROR_WINDOW_OF_OTHER_THREAD);
      return FALSE;
    }
    k.hwnd = hWnd;
    k.tid = w->tid;
    k.pid = w->pid;
  } else {
    // Without a window the hot key needs a calling thread as its owner.
    if (!self) {
      kernel::set_last_error(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    k.tid = self->id();
    k.pid = self->process()->id();
  }
  DWORD error = 0;
  if (!m.hot_keys().add(k, error)) {
    kernel::set_last_error(error);
    return FALSE;
  }
  return TRUE;
}

BOOL UnregisterHotKey(HWND hWnd, int id) {
  kernel::Thread* self = kernel::current_thread();
  // A caller without a thread is passed on as thread id 0.
  if (!wm().hot_keys().remove(hWnd, self ? self->id() : 0, id)) {
    kernel::set_last_error(ERROR_HOTKEY_NOT_REGISTERED);
    return FALSE;
  }
  return TRUE;
}

BOOL UnregisterFunc1(UINT fsModifiers, UINT vk) {
  wm().hot_keys().remove_key(fsModifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN), vk & 0xFF);
  return TRUE;
}

void keybd_event(BYTE bVk, BYTE, DWORD dwFlags, DWORD_PTR) { wm().input().key(bVk, !(dwFlags & KEYEVENTF_KEYUP)); }

void mouse_event(DWORD dwFlags, DWORD dx, DWORD dy, DWORD, DWORD_PTR) { wm().input().mouse(dwFlags, dx, dy); }

BOOL GetCursorPos(POINT* lpPoint) {
  if (!lpPoint) return FALSE;
  *lpPoint = wm().input().cursor();
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  wm().input().set_cursor({X, Y});
  return TRUE;
}

namespace {
bool SystemCursor(LPCWSTR name) { return name == IDC_ARROW || name == IDC_WAIT; }
}  // namespace

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  if (hInstance || !SystemCursor(lpCursorName)) {
    SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
    return nullptr;
  }
  // The handle is the IDC_ name itself. SetCursor depends on this when it compares a handle with
  // IDC_WAIT, so the two must change together.
  return reinterpret_cast<HCURSOR>(const_cast<LPWSTR>(lpCursorName));
}

HCURSOR SetCursor(HCURSOR hCursor) {
  // Must be read before the new shape is stored, or the caller would get its own cursor back.
  const HCURSOR previous = wm().input().cursor_shape();
  wm().input().set_cursor_shape(hCursor, hCursor == reinterpret_cast<HCURSOR>(const_cast<LPWSTR>(IDC_WAIT)));
  return previous;
}

HCURSOR GetCursor() { return wm().input().cursor_shape(); }

SHORT GetAsyncKeyState(int vKey) { return wm().input().async_state(vKey); }

SHORT GetKeyState(int nVirtKey) {
  WindowManager& m = wm();
  ThreadQueue* q = m.messenger().own_queue();
  SHORT state = m.input().key_state(nVirtKey);
  // The low toggle bit comes from the shared input state, the high bit from the keys recorded in
  // the caller's queue. A toggled key held down there gives 0x8001; the same key up gives 0x0001.
  if (q) state = static_cast<SHORT>((state & 1) | (q->keys[static_cast<std::size_t>(nVirtKey & 0xFF)] ? 0x8000 : 0));
  return state;
}

UINT GetDoubleClickTime() { return metrics::kDoubleClickMs; }
