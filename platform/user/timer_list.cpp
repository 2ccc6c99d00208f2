/*
 * Keeps a thread's timers in an unsorted vector and finds them by linear search on the pair of
 * window and id. Setting a timer computes its due time from the caller's clock; asking for a due
 * one picks the earliest and, if taken, moves it on. Nothing here reads a clock or sends a
 * message, so the caller must pass the current time.
 */
#include "user/timer_list.h"

#include <algorithm>

namespace kp::user {

Timer* TimerList::find(HWND hwnd, UINT_PTR id) {
  for (auto& t : timers_)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

std::optional<Timer> TimerList::get(HWND hwnd, UINT_PTR id) const {
  for (const auto& t : timers_)
    if (t.hwnd == hwnd && t.id == id) return t;
  return std::nullopt;
}

UINT_PTR TimerList::set(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc, std::int64_t now_ns) {
  if (ms < USER_TIMER_MINIMUM) ms = USER_TIMER_MINIMUM;
  if (ms > 0x7FFFFFFF) ms = 0x7FFFFFFF;
  const std::int64_t period = static_cast<std::int64_t>(ms) * 1'000'000;
  // A null window with id 0 matches no existing timer, so such a call makes a new one.
  Timer* t = (hwnd || id != 0) ? find(hwnd, id) : nullptr;
  if (!t) {
    if (!hwnd) {
      // A thread timer gets a fresh id that no other thread timer uses.
      do {
        id = next_thread_id_++;
        // Zero is skipped on wrap-around because it means no id yet.
        if (next_thread_id_ == 0) next_thread_id_ = 1;
      } while (find(nullptr, id));
    }
    timers_.push_back(Timer{hwnd, id, 0, 0, nullptr, 0});
    t = &timers_.back();
  }
  t->period_ns = period;
  t->due_ns = now_ns + period;
  t->proc = proc;
  // Restarting a timer also makes it the youngest, so it loses ties.
  t->seq = ++seq_;
  return t->id;
}

bool TimerList::kill(HWND hwnd, UINT_PTR id) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void TimerList::kill_window(HWND hwnd) {
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

bool TimerList::exists(HWND hwnd, UINT_PTR id, TIMERPROC proc) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.proc == proc; });
}

std::optional<std::int64_t> TimerList::next_due(const Accept& accept) const {
  std::optional<std::int64_t> best;
  for (auto& t : timers_)
    if ((!best || t.due_ns < *best) && accept(t.hwnd)) best = t.due_ns;
  return best;
}

// Without `take` the list stays unchanged, and the same timer is found again.
std::optional<Timer> TimerList::due(std::int64_t now_ns, const Accept& accept, bool take) {
  Timer* best = nullptr;
  for (auto& t : timers_) {
    if (t.due_ns > now_ns || !accept(t.hwnd)) continue;
    if (!best || t.due_ns < best->due_ns || (t.due_ns == best->due_ns && t.seq < best->seq)) best = &t;
  }
  if (!best) return std::nullopt;
  Timer fired = *best;
  if (take) {
    // Late timers do not pile up: the next tick is a whole period ahead.
    std::int64_t next = best->due_ns + best->period_ns;
    // Due at 100 with period 50 and taken at 270: 150 has already passed, so the next tick is 320.
    if (next <= now_ns) next = now_ns + best->period_ns;
    best->due_ns = next;
  }
  return fired;
}

}  // namespace kp::user
