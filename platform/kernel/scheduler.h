// One CPU: exactly one device thread runs at a time, the holder of the baton.
// A thread gives the baton back when it blocks; the next ready thread is the
// first by (wake time, sequence number), or a seeded choice among the ready.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <span>
#include <thread>
#include <vector>

#include "kernel/thread.h"

namespace kp::kernel {

enum class TimeMode { Simulated, Live };

class Scheduler {
 public:
  // With `one_cpu` every device thread runs on the host CPU the scheduler
  // was made on: a device alone on its host hands the baton faster so, but
  // one of many on a crowded host is better left to the host's balancing.
  Scheduler(TimeMode mode, std::uint64_t seed, bool one_cpu = false);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  TimeMode mode() const { return mode_; }
  std::uint64_t seed() const { return seed_; }

  // Device time in nanoseconds since the device was created.
  std::int64_t now_ns() const;

  // Starts a host thread for `thread` that runs `body` once it is scheduled.
  // The body runs with `thread` as the current device thread.
  void start(const std::shared_ptr<Thread>& thread, std::function<void()> body);

  // Called by the current thread: gives the baton away until one of `on` is
  // woken, the deadline passes (device nanoseconds, -1 = none) or the thread is
  // terminated.
  WaitResult block(Thread& self, std::span<Waitable* const> on, std::int64_t deadline_ns);
  // Gives the baton to the other ready threads and comes back after them.
  void yield(Thread& self);

  // Makes a blocked thread ready because of a wake-up (baton holder only).
  void wake(Thread& t, WaitResult why = WaitResult::Woken);
  // Marks a thread for termination and wakes it if blocked (baton holder only).
  void request_terminate(Thread& t);
  // A thread that has unwound clears its own mark to wait during clean-up.
  void clear_terminate(Thread& self);

  // Runs `fn` from outside the device (a test, the emulator) while no device
  // thread runs. Threads `fn` made ready run after it, on their own.
  void with_baton(const std::function<void()>& fn);

  // Simulated and live: waits until no device thread is ready or running.
  void run_until_idle();
  // Simulated only: moves device time forward by `d`, stopping at every
  // deadline on the way, and returns when the device is idle at the new time.
  void advance(std::chrono::nanoseconds d);
  // Live only: an outside event arrived, so the idle wait re-evaluates.
  void poke();
  // Simulated only (no effect in live time): while a hold is taken, device
  // time does not move and the device does not count as idle. An operation
  // outside the device that a device thread waits for, such as a connection
  // on the host's loopback, so takes no device time. Every hold taken must
  // be released, from any thread.
  void hold_time();
  void release_time();

  // A suspended device runs no thread: ready threads wait for the resume
  // while the clock, and advance(), go on. The running thread keeps the
  // baton until it next blocks. Outside callers still get the baton.
  void set_suspended(bool suspended);
  bool suspended() const;

  // Ends every host thread; the device is being torn down. Device threads
  // must already have been asked to terminate.
  void shutdown();

  // Joins the host threads of finished device threads.
  void reap_finished();

  // Number of threads not yet finished (for tests and diagnostics).
  std::size_t live_threads() const;

 private:
  struct ReadyKey {
    std::int64_t time;
    std::uint64_t seq;
    Thread* thread;
    bool operator<(const ReadyKey& o) const {
      return time != o.time ? time < o.time : seq < o.seq;
    }
  };

  void make_ready_locked(Thread& t, WaitResult why, std::int64_t at);
  void release_due_timers_locked();
  // Hands the baton to the next claimant; `running_` becomes null when none.
  void dispatch_locked();
  // The same, for a thread that lets the lock go next: the claimant is
  // returned to be handed the baton after that, as one told under the lock
  // would wake only to wait for the lock that its giver still holds.
  Thread* dispatch_deferring_locked();
  // Until `self` holds the baton, handing it first to `next` (if any) once
  // the lock is let go.
  void wait_for_baton(std::unique_lock<std::mutex>& lock, Thread& self, Thread* next = nullptr);
  static void hand_baton(Thread& t);
  bool idle_locked() const;
  void clock_loop();
  std::int64_t host_now_ns() const;

  const TimeMode mode_;
  const std::uint64_t seed_;
  std::mt19937_64 rng_;
  const int host_cpu_;  // every device thread runs there; -1 anywhere

  mutable std::mutex m_;
  std::condition_variable idle_cv_;
  std::condition_variable external_cv_;
  std::condition_variable clock_cv_;

  Thread* running_ = nullptr;
  bool defer_hand_ = false;
  Thread* deferred_ = nullptr;
  bool external_running_ = false;
  bool external_granted_ = false;
  int external_waiting_ = 0;
  std::set<ReadyKey> ready_;
  std::set<std::pair<std::int64_t, std::uint64_t>> timed_order_;
  std::map<std::uint64_t, Thread*> timed_;
  std::uint64_t seq_ = 0;

  std::int64_t sim_now_ = 0;
  // While advance() runs, the last thread to block moves time on itself, so
  // a simulated hour needs no round trip through the caller per deadline.
  std::int64_t advance_target_ = -1;
  std::chrono::steady_clock::time_point live_start_;

  std::vector<std::shared_ptr<Thread>> threads_;
  std::size_t live_count_ = 0;
  bool stopping_ = false;
  bool suspended_ = false;
  int time_holds_ = 0;
  std::thread clock_thread_;
};

// The device thread the calling host thread is, or null outside the device.
Thread* current_thread();

}  // namespace kp::kernel
