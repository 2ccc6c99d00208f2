// The device's own service process, "\Windows\gwes.exe". It runs the work
// the shell services and the power manager hand it, in order, on one device
// thread: the input panel's and the notification bubbles' windows have an
// owner that outlives every program, and a reset can end every other
// process and boot the device again from inside the device, where the
// scheduler keeps it deterministic.
//
// Baton holder only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string_view>

#include "kernel/kernel.h"
#include "kernel/waitable.h"

namespace kp::pocketpc {

class SystemProcess {
 public:
  static constexpr std::u16string_view kModulePath = u"\\Windows\\gwes.exe";

  // How the service thread waits between jobs when it has windows: `wait`
  // handles one window message (waiting for it), `wake` makes such a wait
  // return on the thread with that id. Without a pump the thread waits on
  // its jobs alone.
  struct Pump {
    std::function<void()> wait;
    std::function<void(std::uint32_t tid)> wake;
  };

  // Registers itself with the kernel.
  explicit SystemProcess(kernel::Kernel& kernel);
  ~SystemProcess();
  SystemProcess(const SystemProcess&) = delete;
  SystemProcess& operator=(const SystemProcess&) = delete;

  // Queues a job and starts the process when it is not running.
  void post(std::function<void()> job);
  // Starts the process when it is not running (the boot does it first).
  void ensure_running();
  // No process is started again from now on: the device is stopping.
  void stop() { stopping_ = true; }

  void set_pump(Pump pump) { pump_ = std::move(pump); }

  // The running service process, or null.
  kernel::Process* process() const;
  std::uint32_t pid() const;
  std::size_t pending() const { return jobs_.size(); }

 private:
  class JobQueue : public kernel::Waitable {};

  int run();

  kernel::Kernel& kernel_;
  std::deque<std::function<void()>> jobs_;
  JobQueue queue_;
  std::shared_ptr<kernel::Process> process_;
  Pump pump_;
  bool stopping_ = false;
  // Exit hooks outlive the object; they check it first.
  std::shared_ptr<SystemProcess*> self_ = std::make_shared<SystemProcess*>(this);
};

}  // namespace kp::pocketpc
