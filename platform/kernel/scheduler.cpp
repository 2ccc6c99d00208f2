#include "kernel/scheduler.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <iterator>
#include <utility>

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kp::kernel {

namespace {
thread_local Thread* t_current = nullptr;
// A thread that gives the baton away spins for it to come back before it
// sleeps in the futex, but only while it has lately been getting it back that
// quickly (a sent message's reply, a ping-pong): a thread whose waits are long
// would burn a core that the holder may need on a small host.
constexpr auto kLongestSpin = std::chrono::microseconds(50);
constexpr auto kShortSpin = std::chrono::nanoseconds(500);
constexpr int kPausesPerClockRead = 16;

// The baton word: the holder-to-be is handed 1; a waiter that goes to sleep
// marks it 2 so that the hand-over calls into the kernel only then.
constexpr std::uint32_t kWaiting = 0;
constexpr std::uint32_t kGo = 1;
constexpr std::uint32_t kAsleep = 2;

void futex_wait(std::atomic<std::uint32_t>& word, std::uint32_t expected) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void futex_wake_one(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// The host CPU the device's threads share, or -1 to leave them to the host:
// the one the device was made on, when the process may use it.
int device_cpu(bool one_cpu) {
  if (!one_cpu) return -1;
  const int cpu = sched_getcpu();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (cpu < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(cpu, &allowed)) return -1;
  return cpu;
}

// Only one device thread runs at a time, so on one host CPU a handoff is a
// switch on that CPU, with its caches warm, instead of a wake-up across the
// host and a thread that migrates with its working set. A failure leaves the
// thread where the host puts it.
void keep_on_cpu(int cpu) {
  if (cpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(0, sizeof one, &one);
}
}

Thread* current_thread() { return t_current; }

void Waitable::wake_waiters() {
  // Copy: a woken thread unregisters itself only when it runs, but another
  // wake-up may touch the list before that.
  auto waiters = waiters_;
  for (Thread* w : waiters) w->scheduler_->wake(*w);
}

Scheduler::Scheduler(TimeMode mode, std::uint64_t seed, bool one_cpu)
    : mode_(mode), seed_(seed), rng_(seed), host_cpu_(device_cpu(one_cpu)), live_start_(std::chrono::steady_clock::now()) {
  if (mode_ == TimeMode::Live) clock_thread_ = std::thread([this] { clock_loop(); });
}

Scheduler::~Scheduler() { shutdown(); }

std::int64_t Scheduler::host_now_ns() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - live_start_)
      .count();
}

std::int64_t Scheduler::now_ns() const {
  if (mode_ == TimeMode::Live) return host_now_ns();
  std::lock_guard lock(m_);
  return sim_now_;
}

void Scheduler::start(const std::shared_ptr<Thread>& thread, std::function<void()> body) {
  std::unique_lock lock(m_);
  thread->scheduler_ = this;
  threads_.push_back(thread);
  ++live_count_;
  Thread* t = thread.get();
  t->host_ = std::thread([this, t, body = std::move(body)] {
    t_current = t;
    keep_on_cpu(host_cpu_);
    {
      std::unique_lock l(m_);
      wait_for_baton(l, *t);
    }
    try {
      body();
    } catch (const ThreadTerminated& e) {
      t->exit_code_ = e.exit_code;
    } catch (...) {
      std::fprintf(stderr, "kernel: thread %u ended by an unhandled exception\n", t->id());
    }
    t->wake_waiters();
    std::unique_lock l(m_);
    t->state_ = Thread::State::Finished;
    --live_count_;
    running_ = nullptr;
    Thread* next = dispatch_deferring_locked();
    t_current = nullptr;
    l.unlock();
    if (next) hand_baton(*next);
  });
  make_ready_locked(*t, WaitResult::Woken, mode_ == TimeMode::Live ? host_now_ns() : sim_now_);
  if (running_ == nullptr && !external_running_) dispatch_locked();
}

WaitResult Scheduler::block(Thread& self, std::span<Waitable* const> on, std::int64_t deadline_ns) {
  std::unique_lock lock(m_);
  assert(running_ == &self);
  if (self.terminate_requested_ || stopping_) return WaitResult::Terminated;
  for (Waitable* w : on) w->waiters_.push_back(&self);
  self.waiting_on_.assign(on.begin(), on.end());
  self.state_ = Thread::State::Blocked;
  self.wake_result_ = WaitResult::Timeout;
  if (deadline_ns >= 0) {
    self.deadline_ = deadline_ns;
    self.timed_seq_ = ++seq_;
    timed_order_.emplace(deadline_ns, self.timed_seq_);
    timed_.emplace(self.timed_seq_, &self);
  }
  running_ = nullptr;
  wait_for_baton(lock, self, dispatch_deferring_locked());
  for (Waitable* w : self.waiting_on_) {
    auto& v = w->waiters_;
    v.erase(std::remove(v.begin(), v.end(), &self), v.end());
  }
  self.waiting_on_.clear();
  if (self.timed_seq_ != 0) {
    timed_order_.erase({self.deadline_, self.timed_seq_});
    timed_.erase(self.timed_seq_);
    self.timed_seq_ = 0;
  }
  if (stopping_ || self.terminate_requested_) return WaitResult::Terminated;
  return self.wake_result_;
}

void Scheduler::yield(Thread& self) {
  std::unique_lock lock(m_);
  assert(running_ == &self);
  make_ready_locked(self, WaitResult::Woken, mode_ == TimeMode::Live ? host_now_ns() : sim_now_);
  running_ = nullptr;
  wait_for_baton(lock, self, dispatch_deferring_locked());
}

void Scheduler::wake(Thread& t, WaitResult why) {
  std::lock_guard lock(m_);
  if (t.state_ == Thread::State::Blocked)
    make_ready_locked(t, why, mode_ == TimeMode::Live ? host_now_ns() : sim_now_);
}

void Scheduler::request_terminate(Thread& t) {
  std::lock_guard lock(m_);
  t.terminate_requested_ = true;
  if (t.state_ == Thread::State::Blocked)
    make_ready_locked(t, WaitResult::Terminated, mode_ == TimeMode::Live ? host_now_ns() : sim_now_);
}

void Scheduler::clear_terminate(Thread& self) {
  std::lock_guard lock(m_);
  self.terminate_requested_ = false;
}

void Scheduler::make_ready_locked(Thread& t, WaitResult why, std::int64_t at) {
  if (t.timed_seq_ != 0) {
    timed_order_.erase({t.deadline_, t.timed_seq_});
    timed_.erase(t.timed_seq_);
    t.timed_seq_ = 0;
  }
  t.state_ = Thread::State::Ready;
  t.wake_result_ = why;
  ready_.insert(ReadyKey{at, ++seq_, &t});
}

void Scheduler::release_due_timers_locked() {
  const std::int64_t now = mode_ == TimeMode::Live ? host_now_ns() : sim_now_;
  while (!timed_order_.empty() && timed_order_.begin()->first <= now) {
    auto [deadline, seq] = *timed_order_.begin();
    Thread* t = timed_.at(seq);
    make_ready_locked(*t, WaitResult::Timeout, deadline);
  }
}

void Scheduler::dispatch_locked() {
  release_due_timers_locked();
  if ((ready_.empty() || suspended_) && external_waiting_ == 0 && time_holds_ == 0 && advance_target_ >= 0 &&
      !timed_order_.empty() && timed_order_.begin()->first <= advance_target_) {
    sim_now_ = std::max(sim_now_, timed_order_.begin()->first);
    release_due_timers_locked();
  }
  if (external_waiting_ > 0) {
    running_ = nullptr;
    external_granted_ = true;
    external_cv_.notify_all();
    return;
  }
  if (!ready_.empty() && !suspended_) {
    auto it = ready_.begin();
    if (seed_ != 0 && ready_.size() > 1) {
      std::uniform_int_distribution<std::size_t> pick(0, ready_.size() - 1);
      std::advance(it, static_cast<std::ptrdiff_t>(pick(rng_)));
    }
    Thread* next = it->thread;
    ready_.erase(it);
    next->state_ = Thread::State::Running;
    running_ = next;
    if (defer_hand_) deferred_ = next;
    else hand_baton(*next);
    return;
  }
  running_ = nullptr;
  idle_cv_.notify_all();
  clock_cv_.notify_all();
}

void Scheduler::hand_baton(Thread& t) {
  t.handed_at_ = std::chrono::steady_clock::now();
  if (t.go_.exchange(kGo, std::memory_order_acq_rel) == kAsleep) futex_wake_one(t.go_);
}

Thread* Scheduler::dispatch_deferring_locked() {
  defer_hand_ = true;
  dispatch_locked();
  defer_hand_ = false;
  return std::exchange(deferred_, nullptr);
}

void Scheduler::wait_for_baton(std::unique_lock<std::mutex>& lock, Thread& self, Thread* next) {
  // Picked again: nobody was told, and nobody will be.
  if (next == &self) return;
  if (stopping_) {
    self.go_.store(kWaiting, std::memory_order_relaxed);
    if (next) hand_baton(*next);
    return;
  }
  // Even when `running_` names this thread already, the word may still be
  // on its way from a giver that let the lock go first: it is waited for,
  // or it would arrive while this thread runs and let it run again later
  // beside the holder.
  lock.unlock();
  if (next) hand_baton(*next);
  const auto start = std::chrono::steady_clock::now();
  const auto spin_until = start + (self.quick_handoffs_ ? std::chrono::nanoseconds(kLongestSpin) : kShortSpin);
  bool got = self.go_.load(std::memory_order_acquire) == kGo;
  // On one host CPU the next holder cannot run while this thread spins.
  while (!got && host_cpu_ < 0) {
    for (int i = 0; i < kPausesPerClockRead && !got; ++i) {
      __builtin_ia32_pause();
      got = self.go_.load(std::memory_order_acquire) == kGo;
    }
    if (got || std::chrono::steady_clock::now() >= spin_until) break;
  }
  while (!got) {
    std::uint32_t expected = kWaiting;
    if (self.go_.compare_exchange_strong(expected, kAsleep, std::memory_order_acq_rel) || expected == kAsleep)
      futex_wait(self.go_, kAsleep);
    got = self.go_.load(std::memory_order_acquire) == kGo;
  }
  // Judged by when the baton was handed, not by when this thread woke: a
  // wake from the futex is slow itself.
  self.quick_handoffs_ = self.handed_at_ - start < kLongestSpin;
  self.go_.store(kWaiting, std::memory_order_relaxed);
  lock.lock();
}

bool Scheduler::idle_locked() const {
  return running_ == nullptr && !external_running_ && (ready_.empty() || suspended_) && external_waiting_ == 0 &&
         time_holds_ == 0;
}

void Scheduler::with_baton(const std::function<void()>& fn) {
  assert(t_current == nullptr && "a device thread cannot act from outside");
  {
    std::unique_lock lock(m_);
    ++external_waiting_;
    external_cv_.wait(lock, [&] {
      return stopping_ ||
             (!external_running_ && running_ == nullptr && (ready_.empty() || suspended_ || external_granted_));
    });
    --external_waiting_;
    external_granted_ = false;
    external_running_ = true;
  }
  struct Release {
    Scheduler* s;
    ~Release() {
      std::lock_guard lock(s->m_);
      s->external_running_ = false;
      s->dispatch_locked();
    }
  } release{this};
  fn();
}

void Scheduler::run_until_idle() {
  std::unique_lock lock(m_);
  idle_cv_.wait(lock, [&] { return stopping_ || idle_locked(); });
}

void Scheduler::advance(std::chrono::nanoseconds d) {
  assert(mode_ == TimeMode::Simulated);
  std::unique_lock lock(m_);
  idle_cv_.wait(lock, [&] { return stopping_ || idle_locked(); });
  const std::int64_t target = sim_now_ + d.count();
  advance_target_ = target;
  dispatch_locked();
  idle_cv_.wait(lock, [&] { return stopping_ || idle_locked(); });
  advance_target_ = -1;
  sim_now_ = std::max(sim_now_, target);
  dispatch_locked();
  idle_cv_.wait(lock, [&] { return stopping_ || idle_locked(); });
}

void Scheduler::poke() {
  std::lock_guard lock(m_);
  clock_cv_.notify_all();
}

void Scheduler::hold_time() {
  if (mode_ != TimeMode::Simulated) return;
  std::lock_guard lock(m_);
  ++time_holds_;
}

void Scheduler::release_time() {
  if (mode_ != TimeMode::Simulated) return;
  std::lock_guard lock(m_);
  assert(time_holds_ > 0);
  if (--time_holds_ == 0 && running_ == nullptr && !external_running_) dispatch_locked();
}

void Scheduler::clock_loop() {
  std::unique_lock lock(m_);
  while (!stopping_) {
    if (!idle_locked()) {
      clock_cv_.wait(lock);
      continue;
    }
    if (timed_order_.empty()) {
      clock_cv_.wait(lock);
      continue;
    }
    const auto due = live_start_ + std::chrono::nanoseconds(timed_order_.begin()->first);
    if (clock_cv_.wait_until(lock, due) == std::cv_status::timeout && idle_locked()) dispatch_locked();
  }
}

void Scheduler::set_suspended(bool suspended) {
  std::lock_guard lock(m_);
  if (suspended_ == suspended) return;
  suspended_ = suspended;
  if (!suspended_ && running_ == nullptr && !external_running_) dispatch_locked();
  idle_cv_.notify_all();
  clock_cv_.notify_all();
}

bool Scheduler::suspended() const {
  std::lock_guard lock(m_);
  return suspended_;
}

std::size_t Scheduler::live_threads() const {
  std::lock_guard lock(m_);
  return live_count_;
}

void Scheduler::shutdown() {
  {
    std::lock_guard lock(m_);
    if (stopping_ && threads_.empty() && !clock_thread_.joinable()) return;
    stopping_ = true;
    for (auto& t : threads_) hand_baton(*t);
    idle_cv_.notify_all();
    external_cv_.notify_all();
    clock_cv_.notify_all();
  }
  if (clock_thread_.joinable()) clock_thread_.join();
  std::vector<std::shared_ptr<Thread>> threads;
  {
    std::lock_guard lock(m_);
    threads.swap(threads_);
  }
  for (auto& t : threads)
    if (t->host_.joinable()) t->host_.join();
}

void Scheduler::reap_finished() {
  std::vector<std::shared_ptr<Thread>> done;
  {
    std::lock_guard lock(m_);
    auto it = std::partition(threads_.begin(), threads_.end(),
                             [](const auto& t) { return t->state_ != Thread::State::Finished; });
    done.assign(std::make_move_iterator(it), std::make_move_iterator(threads_.end()));
    threads_.erase(it, threads_.end());
  }
  for (auto& t : done)
    if (t->host_.joinable()) t->host_.join();
}

}  // namespace kp::kernel
