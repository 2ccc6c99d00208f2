// A device process: its module, its threads and the per-process state that
// the platform's rooms keep for it.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "kernel/kernel_object.h"
#include "kernel/module.h"
#include "kernel/thread.h"

namespace kp::kernel {

class Kernel;

class Process : public KernelObject, public Waitable {
 public:
  Process(Kernel& kernel, std::uint32_t id, std::u16string module_path, std::u16string command_line)
      : kernel_(kernel), id_(id), module_path_(std::move(module_path)), command_line_(std::move(command_line)) {}

  Kernel& kernel() const { return kernel_; }
  std::uint32_t id() const { return id_; }
  const std::u16string& module_path() const { return module_path_; }
  const std::u16string& command_line() const { return command_line_; }
  const std::shared_ptr<Module>& module() const { return module_; }
  void set_module(std::shared_ptr<Module> m) { module_ = std::move(m); }

  bool ended() const { return ended_; }
  // One of the device's own processes, run from a built-in entry point
  // rather than a file (gwes.exe).
  bool system() const { return system_; }
  bool ending() const { return ending_; }
  std::uint32_t exit_code() const { return exit_code_; }

  const std::vector<std::shared_ptr<Thread>>& threads() const { return threads_; }
  Thread* main_thread() const { return threads_.empty() ? nullptr : threads_.front().get(); }

  // Key=value settings of a ROM stub file.
  std::map<std::u16string, std::u16string> rom_params;

  // Per-process state of another room, created on first use and destroyed
  // with the process.
  template <class T>
  T& local() {
    auto& slot = locals_[std::type_index(typeid(T))];
    if (!slot.has_value()) slot = std::make_shared<T>();
    return *std::any_cast<std::shared_ptr<T>&>(slot);
  }

  Waitable* waitable() override { return this; }
  bool signaled(const Thread&) const override { return ended_; }

 private:
  friend class Kernel;
  Kernel& kernel_;
  std::uint32_t id_;
  std::u16string module_path_;
  std::u16string command_line_;
  bool system_ = false;
  std::shared_ptr<Module> module_;
  std::vector<std::shared_ptr<Thread>> threads_;
  bool ending_ = false;
  bool ended_ = false;
  bool exit_code_set_ = false;
  std::uint32_t exit_code_ = STILL_ACTIVE;
  std::map<std::type_index, std::any> locals_;
};

// A thread seen through a handle.
class ThreadObject : public KernelObject {
 public:
  explicit ThreadObject(std::shared_ptr<Thread> t) : thread(std::move(t)) {}
  Waitable* waitable() override { return thread.get(); }
  bool signaled(const Thread&) const override { return thread->finished(); }
  std::shared_ptr<Thread> thread;
};

}  // namespace kp::kernel
