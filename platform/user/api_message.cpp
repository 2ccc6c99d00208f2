// Messages and timers as the programs call them.
#include "kernel/kernel.h"
#include "user/window_manager.h"

using namespace kp::user;
namespace kernel = kp::kernel;

namespace {

// Turns the programs' message and timer calls into calls on the messenger and on the thread
// queues. Posting, sending and fetching all run through the messenger, which reports a fetch as
// one of several outcomes that GetMessageW and PeekMessageW translate differently. Timers live in
// a thread's queue: the queue of the window's thread if a window is given, the caller's own
// otherwise. Last position and time are read from the caller's queue as well.
WindowManager& wm() { return current_window_manager(); }

}  // namespace

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return wm().messenger().post(hWnd, Msg, wParam, lParam) ? TRUE : FALSE;
}

BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return wm().messenger().post_thread(idThread, Msg, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  // The -1 stands where SendMessageTimeoutW passes its timeout. If nothing writes the result, the
  // caller gets 0.
  wm().messenger().send(hWnd, Msg, wParam, lParam, -1, r);
  return r;
}

LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT, UINT uTimeout,
                            DWORD_PTR* lpdwResult) {
  LRESULT r = 0;
  // The timeout is widened as an unsigned value, so 0xFFFFFFFF arrives as 4294967295 and cannot
  // turn into the -1 that SendMessageW uses.
  const bool ok = wm().messenger().send(hWnd, Msg, wParam, lParam, static_cast<std::int64_t>(uTimeout), r);
  if (lpdwResult) *lpdwResult = static_cast<DWORD_PTR>(r);
  return ok ? TRUE : FALSE;
}

BOOL SendNotifyMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return wm().messenger().notify(hWnd, Msg, wParam, lParam) ? TRUE : FALSE;
}

BOOL InSendMessage() { return wm().messenger().in_send() ? TRUE : FALSE; }

// The result has three values: TRUE for a message, FALSE to end the loop and -1 for a bad call. A
// loop that tests only for nonzero goes on after -1.
BOOL GetMessageW(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) {
    kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!kernel::current_thread()) {
    kernel::set_last_error(ERROR_ACCESS_DENIED);
    return -1;
  }
  const auto got = wm().messenger().get(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE, true);
  if (got == Messenger::Got::Message) return TRUE;
  if (got == Messenger::Got::Ended) {
    // The thread is being ended: its loop stops as after WM_QUIT.
    *lpMsg = MSG{};
    lpMsg->message = WM_QUIT;
  }
  return FALSE;
}

BOOL PeekMessageW(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!lpMsg) return FALSE;
  const auto got = wm().messenger().get(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg, false);
  // A quit counts as a message here, because the program must find WM_QUIT in the structure;
  // GetMessageW reports the same outcome as FALSE. An ended thread gives FALSE.
  return got == Messenger::Got::Message || got == Messenger::Got::Quit ? TRUE : FALSE;
}

BOOL WaitMessage() { return wm().messenger().wait_message() ? TRUE : FALSE; }

BOOL TranslateMessage(const MSG* lpMsg) { return lpMsg && wm().messenger().translate(*lpMsg) ? TRUE : FALSE; }

LRESULT DispatchMessageW(const MSG* lpMsg) { return lpMsg ? wm().messenger().dispatch(*lpMsg) : 0; }

void PostQuitMessage(int nExitCode) { wm().messenger().post_quit(nExitCode); }

DWORD GetMessagePos() {
  ThreadQueue* q = wm().messenger().own_queue();
  const POINT p = q ? q->last.pt : wm().input().cursor();
  // x goes in the low word and y in the high word, each cut to 16 bits with its sign kept in the
  // pattern: (10, 20) gives 0x0014000A, and an x of -1 gives 0xFFFF in the low word.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y))));
}

LONG GetMessageTime() {
  ThreadQueue* q = wm().messenger().own_queue();
  return q ? static_cast<LONG>(q->last.time) : 0;
}

// --- Timers ---

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  WindowManager& m = wm();
  ThreadQueue* q = nullptr;
  if (hWnd) {
    // A window's timers tick on the window's thread, whoever sets them.
    Window* w = m.table().get(hWnd);
    if (!w) {
      kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    q = w->queue;
  } else {
    q = m.messenger().own_queue();
  }
  if (!q) {
    kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const UINT_PTR id = q->timers.set(hWnd, nIDEvent, uElapse, lpTimerFunc, m.kernel().now_ns());
  // A GetMessage that waits must see the new deadline.
  q->poke();
  // 0 means failure to the caller, so a timer whose id is 0 is reported as 1.
  return id ? id : 1;
}

// The queue is chosen as in SetTimer, so a timer set without a window can be ended only from the
// thread that set it.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  WindowManager& m = wm();
  ThreadQueue* q = nullptr;
  if (hWnd) {
    Window* w = m.table().get(hWnd);
    if (!w) {
      kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    q = w->queue;
  } else {
    q = m.messenger().own_queue();
  }
  if (!q || !q->timers.kill(hWnd, uIDEvent)) {
    kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
