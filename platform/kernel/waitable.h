// Something device threads can block on until another thread changes it.
#pragma once

#include <vector>

namespace kp::kernel {

class Thread;

class Waitable {
 public:
  Waitable() = default;
  Waitable(const Waitable&) = delete;
  Waitable& operator=(const Waitable&) = delete;
  virtual ~Waitable() = default;

  // Makes every thread blocked on this object ready; they re-check their
  // condition when they run. Only the baton holder calls this.
  void wake_waiters();

 private:
  friend class Scheduler;
  std::vector<Thread*> waiters_;
};

}  // namespace kp::kernel
