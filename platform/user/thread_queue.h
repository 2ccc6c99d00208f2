// The message queue of one device thread: messages sent to it by other
// threads, posted messages, input, the quit request, its timers and its
// focus window.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "ce/user.h"
#include "kernel/waitable.h"
#include "user/sent_message.h"
#include "user/timer_list.h"

namespace kp::kernel {
class Thread;
class Process;
}  // namespace kp::kernel

namespace kp::user {

class ThreadQueue {
 public:
  ThreadQueue(kernel::Thread& thread, std::uint32_t tid, std::uint32_t pid)
      : thread(&thread), tid(tid), pid(pid) {}
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  void add_sent(std::shared_ptr<SentMessage> m) {
    inbox.push_back(std::move(m));
    sent_arrived.wake_waiters();
  }
  void add_posted(const MSG& m) {
    posted.push_back(m);
    posted_arrived.wake_waiters();
  }
  void add_input(const MSG& m);
  // Wakes a GetMessage that waits, for painting or a timer set from outside.
  void poke() { posted_arrived.wake_waiters(); }
  void forget_window(HWND h);

  kernel::Thread* thread;
  std::uint32_t tid;
  std::uint32_t pid;
  std::deque<std::shared_ptr<SentMessage>> inbox;
  std::deque<MSG> posted;
  std::deque<MSG> input;
  bool quit = false;
  int quit_code = 0;
  TimerList timers;
  HWND focus = nullptr;
  int in_send = 0;  // nesting of messages from other threads being handled
  MSG last{};       // the message GetMessage returned last
  // The keys as the thread has seen them so far (GetKeyState): its input
  // may lag behind the keyboard.
  std::array<bool, 256> keys{};
  int windows = 0;

  kernel::Waitable sent_arrived;
  kernel::Waitable posted_arrived;
};

}  // namespace kp::user
