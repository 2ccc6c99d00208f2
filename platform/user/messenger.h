// Message queues and the moving of messages: post, send (across threads the
// sender waits, handling what is sent to it meanwhile), notifications that
// nobody waits for, work handed to another thread, and taking messages out
// in the order sent, posted, input, quit, paint, timer.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "user/thread_queue.h"
#include "user/window.h"

namespace kp::kernel {
class Thread;
}

namespace kp::user {

class WindowManager;

class Messenger {
 public:
  explicit Messenger(WindowManager& wm) : wm_(wm) {}

  // --- Queues ---
  ThreadQueue& queue_of(kernel::Thread& t);
  ThreadQueue* find_queue(std::uint32_t tid) const;
  // The calling device thread's queue, created on first use; null outside.
  ThreadQueue* own_queue();
  template <class Fn>
  void for_each_queue(Fn&& fn) {
    for (auto& [tid, q] : queues_) fn(*q);
  }
  // Forgets the queue: waiting senders get 0, pending work is dropped.
  void remove_queue(std::uint32_t tid);

  // --- Sending ---
  // Calls the window procedure on the caller's thread (the window's).
  LRESULT call(Window& w, UINT msg, WPARAM wp, LPARAM lp);
  // SendMessage: false when the message could not be delivered or the wait
  // ended without a reply (timeout_ms < 0: no limit).
  bool send(HWND h, UINT msg, WPARAM wp, LPARAM lp, std::int64_t timeout_ms, LRESULT& result);
  // Delivers at once on the window's own thread, otherwise queues it as a
  // sent message that nobody waits for.
  LRESULT deliver(Window& w, UINT msg, WPARAM wp, LPARAM lp);
  bool notify(HWND h, UINT msg, WPARAM wp, LPARAM lp);

  // A sequence of steps, each on the thread of its window, one after another:
  // the caller runs its own leading steps at once, the others run when their
  // threads next handle sent messages. A step waits for the one before it at
  // most kStepPatienceMs.
  static constexpr std::int64_t kStepPatienceMs = 500;
  struct Step {
    HWND window;
    std::function<void()> fn;
  };
  void run_chain(std::deque<Step> steps);

  // --- Posting ---
  bool post(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  bool post_thread(std::uint32_t tid, UINT msg, WPARAM wp, LPARAM lp);
  bool post_input(Window& w, UINT msg, WPARAM wp, LPARAM lp);
  void post_quit(int code);

  // --- Receiving ---
  void handle_sent(ThreadQueue& q);
  enum class Got { Message, Quit, None, Ended };
  // One message for the caller's thread, waiting for it when `wait`.
  Got get(MSG& out, HWND filter, UINT min, UINT max, UINT remove, bool wait);
  bool wait_message();
  LRESULT dispatch(const MSG& m);
  bool translate(const MSG& m);
  bool in_send() const;

 private:
  std::optional<MSG> take(ThreadQueue& q, HWND filter, UINT min, UINT max, bool remove);
  bool matches(const MSG& m, HWND filter, UINT min, UINT max) const;
  bool hwnd_matches(HWND h, HWND filter) const;
  bool filtered_away(const MSG& m);
  void finish(SentMessage& sm, LRESULT result);
  void abandon(const std::shared_ptr<SentMessage>& sm, std::uint32_t receiver_tid);
  // When the first waiting step of the queue may run regardless.
  std::optional<std::int64_t> step_deadline(const ThreadQueue& q) const;
  // A block deadline that also ends when a waiting step may run.
  std::int64_t wake_at(const ThreadQueue& q, std::int64_t deadline) const;
  MSG make_msg(HWND h, UINT msg, WPARAM wp, LPARAM lp) const;

  WindowManager& wm_;
  std::unordered_map<std::uint32_t, std::unique_ptr<ThreadQueue>> queues_;
};

}  // namespace kp::user
