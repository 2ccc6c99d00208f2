// Mutexes and events.
#pragma once

#include <string>

#include "kernel/kernel_object.h"
#include "kernel/thread.h"

namespace kp::kernel {

// A free mutex has a null owner and a count of 0. The owner finds it signaled too, so a second
// wait by the same thread adds a level and needs a second release().
class MutexObject : public KernelObject, public Waitable {
 public:
  explicit MutexObject(std::u16string name = {}) : name(std::move(name)) {}
  Waitable* waitable() override { return this; }
  bool signaled(const Thread& waiter) const override { return owner == nullptr || owner == &waiter; }
  void on_wait_satisfied(Thread& waiter) override {
    owner = &waiter;
    ++count;
  }
  // Gives up one level of ownership; false when `t` does not own it.
  bool release(Thread& t) {
    if (owner != &t) return false;
    // The woken threads do not receive ownership here; the first to re-check signaled() takes it.
    if (--count == 0) {
      owner = nullptr;
      wake_waiters();
    }
    return true;
  }
  // Drops every level at once, whoever the owner is.
  void abandon() {
    owner = nullptr;
    count = 0;
    wake_waiters();
  }

  std::u16string name;
  Thread* owner = nullptr;
  int count = 0;
};

class EventObject : public KernelObject, public Waitable {
 public:
  EventObject(bool manual, bool initial) : manual_reset(manual), state(initial) {}
  Waitable* waitable() override { return this; }
  bool signaled(const Thread&) const override { return state; }
  void on_wait_satisfied(Thread&) override {
    // An auto-reset event is used up by the wait it satisfies, so of several threads woken by one
    // set() only the first finds it still set.
    if (!manual_reset) state = false;
  }
  void set() {
    state = true;
    wake_waiters();
  }
  void reset() { state = false; }

  bool manual_reset;
  bool state;
};

}  // namespace kp::kernel
