// A device thread: a host thread that runs only while it holds the baton.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "kernel/waitable.h"

namespace kp::kernel {

class Process;
class Scheduler;

enum class WaitResult { Woken, Timeout, Terminated };

// Thrown into a device thread whose process is being terminated; it unwinds
// the thread's stack to its entry point.
struct ThreadTerminated {
  std::uint32_t exit_code;
};

class Thread : public Waitable {
 public:
  enum class State { Created, Ready, Running, Blocked, Finished };

  Thread(std::uint32_t id, Process* process) : id_(id), process_(process) {}

  std::uint32_t id() const { return id_; }
  Process* process() const { return process_; }
  bool finished() const { return state_ == State::Finished; }
  bool terminate_requested() const { return terminate_requested_; }
  std::uint32_t exit_code() const { return exit_code_; }
  void set_exit_code(std::uint32_t code) { exit_code_ = code; }

  std::uint32_t last_error = 0;
  int priority = 3;

 private:
  friend class Scheduler;
  friend class Waitable;
  Scheduler* scheduler_ = nullptr;
  std::uint32_t id_;
  Process* process_;
  State state_ = State::Created;
  bool terminate_requested_ = false;
  std::uint32_t exit_code_ = 0x103;
  WaitResult wake_result_ = WaitResult::Woken;
  std::int64_t deadline_ = -1;
  std::uint64_t timed_seq_ = 0;
  std::vector<Waitable*> waiting_on_;
  // Set when the thread is handed the baton; it waits on it spinning briefly, then in a futex.
  std::atomic<std::uint32_t> go_{0};
  // The last wait for the baton was short: the next one spins before it sleeps.
  bool quick_handoffs_ = false;
  std::chrono::steady_clock::time_point handed_at_;
  std::thread host_;
};

}  // namespace kp::kernel
