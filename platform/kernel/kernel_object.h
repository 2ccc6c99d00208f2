// Objects behind kernel handles: processes, threads, mutexes, events, and
// whatever other rooms hand out as a HANDLE (find handles, ...).
#pragma once

#include <cstdint>

#include "kernel/waitable.h"

namespace kp::kernel {

class Thread;

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // What a wait blocks on; null for objects that cannot be waited for.
  virtual Waitable* waitable() { return nullptr; }
  virtual bool signaled(const Thread& waiter) const { return false; }
  // Called when a wait on this object succeeds (mutex ownership, auto reset).
  virtual void on_wait_satisfied(Thread& waiter) {}
};

}  // namespace kp::kernel
