/*
 * Keeps one service process alive and runs queued jobs on its main thread. post queues a job,
 * starts the process if needed and wakes its thread; run empties the queue and then waits, through
 * the pump if there is one.
 */
#include "pocketpc/system_process.h"

#include <cstdio>
#include <exception>

#include "base/text.h"
#include "kernel/thread.h"

namespace kp::pocketpc {

SystemProcess::SystemProcess(kernel::Kernel& kernel) : kernel_(kernel) {
  kernel_.provide<SystemProcess>(this);
  std::weak_ptr<SystemProcess*> weak = self_;
  kernel_.add_exit_hook([weak](kernel::Process& p) {
    auto self = weak.lock();
    if (!self) return;
    SystemProcess& sp = **self;
    // The hook is called for other processes too.
    if (sp.process_.get() != &p) return;
    // Cleared first, because ensure_running does nothing while process_ is set.
    sp.process_.reset();
    // Work handed over while the process was ending still has to run.
    if (!sp.jobs_.empty()) sp.ensure_running();
  });
}

SystemProcess::~SystemProcess() {
  self_.reset();
  if (kernel_.find_service<SystemProcess>() == this) kernel_.provide<SystemProcess>(nullptr);
}

kernel::Process* SystemProcess::process() const {
  // An ending process already counts as gone here, though process_ holds it until the exit hook.
  return process_ && !process_->ended() && !process_->ending() ? process_.get() : nullptr;
}

std::uint32_t SystemProcess::pid() const {
  kernel::Process* p = process();
  return p ? p->id() : 0;
}

void SystemProcess::post(std::function<void()> job) {
  jobs_.push_back(std::move(job));
  ensure_running();
  // The thread may be blocked on the queue or waiting for a window message, so both waits are
  // woken, after the job is in place.
  queue_.wake_waiters();
  if (pump_.wake && process_ && process_->main_thread()) pump_.wake(process_->main_thread()->id());
}

void SystemProcess::ensure_running() {
  if (stopping_ || process_) return;
  auto r = kernel_.start_system_process(std::u16string(kModulePath),
                                        [this](HINSTANCE, const std::u16string&) { return run(); });
  // The job stays queued, and the next post tries again.
  if (!r.process) {
    std::fprintf(stderr, "system: cannot start %s: %s\n", text::to_utf8(kModulePath).c_str(), r.detail.c_str());
    return;
  }
  process_ = r.process;
}

int SystemProcess::run() {
  kernel::Thread& self = *kernel::current_thread();
  for (;;) {
    while (!jobs_.empty()) {
      // Taken off the queue before it runs, so a job that throws is not run again.
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      try {
        job();
      } catch (const kernel::ThreadTerminated&) {
        throw;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "system: a job failed: %s\n", e.what());
      }
    }
    if (pump_.wait) {
      pump_.wait();
    } else {
      kernel::Waitable* on[] = {&queue_};
      kernel_.unwind_if_terminated(kernel_.scheduler().block(self, on, -1));
    }
  }
}

}  // namespace kp::pocketpc
