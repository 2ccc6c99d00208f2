// A message sent to a window of another thread, waiting in that thread's
// queue for its turn; or a piece of work for that thread (a step of an
// activation change) that must run there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ce/user.h"
#include "kernel/waitable.h"

namespace kp::kernel {
class Thread;
}

namespace kp::user {

struct StepGate {
  bool open = false;
  std::uint32_t owner_tid = 0;  // whose step opens it
  std::uint32_t next_tid = 0;   // whose step waits for this one
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  kernel::Thread* sender = nullptr;  // null: nobody waits for the result
  LRESULT result = 0;
  bool started = false;
  bool done = false;
  bool abandoned = false;  // the sender stopped waiting
  kernel::Waitable replied;

  // Messages that carry pointers are handled on copies that the receiver
  // owns: the data of WM_COPYDATA, the text of WM_SETTEXT, the buffer of
  // WM_GETTEXT (copied back while the sender still waits).
  COPYDATASTRUCT copy{};
  std::vector<std::byte> data;
  std::u16string text;
  WCHAR* reply_buffer = nullptr;

  // Work instead of a message: a step of a sequence that runs on several
  // threads in turn. A step waits for the one before it (`after`), but not
  // beyond `wait_until`, so a program that never reads its queue cannot hold
  // the others back; its own `gate` opens when it has run or was dropped.
  std::function<void()> action;
  std::shared_ptr<StepGate> after;
  std::int64_t wait_until = 0;
  std::shared_ptr<StepGate> gate;
};

}  // namespace kp::user
