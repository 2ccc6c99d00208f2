#include "user/thread_queue.h"

#include <algorithm>

namespace kp::user {

void ThreadQueue::add_input(const MSG& m) {
  // A stylus that keeps moving leaves one move to handle, not a backlog.
  if (m.message == WM_MOUSEMOVE && !input.empty() && input.back().message == WM_MOUSEMOVE &&
      input.back().hwnd == m.hwnd) {
    input.back() = m;
  } else {
    input.push_back(m);
  }
  posted_arrived.wake_waiters();
}

void ThreadQueue::forget_window(HWND h) {
  auto gone = [h](const MSG& m) { return m.hwnd == h; };
  std::erase_if(posted, gone);
  std::erase_if(input, gone);
  timers.kill_window(h);
  if (focus == h) focus = nullptr;
}

}  // namespace kp::user
