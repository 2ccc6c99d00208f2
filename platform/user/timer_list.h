// The timers of one thread, on device time. Setting an existing (window, id)
// restarts it; a due timer yields one WM_TIMER however late it is taken.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ce/user.h"

namespace kp::user {

struct Timer {
  HWND hwnd = nullptr;  // null: a thread timer
  UINT_PTR id = 0;
  std::int64_t period_ns = 0;
  std::int64_t due_ns = 0;
  TIMERPROC proc = nullptr;
  std::uint64_t seq = 0;  // ties between timers due at once go by age
};

class TimerList {
 public:
  // Returns the timer's id (a new one for a thread timer not yet known).
  UINT_PTR set(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc, std::int64_t now_ns);
  bool kill(HWND hwnd, UINT_PTR id);
  void kill_window(HWND hwnd);
  bool empty() const { return timers_.empty(); }
  bool exists(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;
  // The window's timer with that id, for those who watch it from outside.
  std::optional<Timer> get(HWND hwnd, UINT_PTR id) const;

  using Accept = std::function<bool(HWND)>;
  // The earliest due time of the timers the filter accepts.
  std::optional<std::int64_t> next_due(const Accept& accept) const;
  // The first due timer that the filter accepts, rescheduled when `take`.
  std::optional<Timer> due(std::int64_t now_ns, const Accept& accept, bool take);

 private:
  Timer* find(HWND hwnd, UINT_PTR id);

  std::vector<Timer> timers_;
  std::uint64_t seq_ = 0;
  UINT_PTR next_thread_id_ = 1;
};

}  // namespace kp::user
