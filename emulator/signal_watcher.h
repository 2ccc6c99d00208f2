// Turns SIGINT, SIGTERM and SIGHUP into an orderly stop of the device.
// block_signals() must run before any other thread starts, so that the
// signals reach only the watcher.
#pragma once

#include <functional>
#include <thread>

namespace kp::emulator {

class SignalWatcher {
 public:
  static void block_signals();

  explicit SignalWatcher(std::function<void()> on_signal);
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

 private:
  std::function<void()> on_signal_;
  int signal_fd_ = -1;
  int wake_fd_ = -1;
  std::thread thread_;
};

}  // namespace kp::emulator
