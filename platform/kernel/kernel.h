// The device kernel: the scheduler, processes, handles, named objects,
// modules, the clocks and the version the device reports.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "kernel/handle_table.h"
#include "kernel/module_loader.h"
#include "kernel/process.h"
#include "kernel/scheduler.h"

namespace kp::kernel {

struct OsVersion {
  DWORD major = 4;
  DWORD minor = 20;
  DWORD build = 1081;
};

// Parses "4.20", "4.21", "5.1" and the like.
std::optional<OsVersion> parse_os_version(std::string_view text);

struct KernelSettings {
  TimeMode mode = TimeMode::Simulated;
  std::uint64_t seed = 0;
  OsVersion version;
  // Wall clock (UTC) at device time zero, in FILETIME ticks; 0 = the host's clock.
  std::uint64_t initial_wall_ticks = 0;
  std::int32_t utc_offset_minutes = 0;
  std::filesystem::path module_cache;
  bool one_host_cpu = false;  // see Scheduler
};

// What the kernel needs of the device's storage to start programs.
class ExecutableStore {
 public:
  virtual ~ExecutableStore() = default;
  struct Found {
    std::filesystem::path host;  // the file's bytes
    std::u16string device_path;  // absolute, in the case it is stored with
  };
  virtual std::optional<Found> find_file(std::u16string_view device_path) = 0;
};

class MutexObject;

class Kernel {
 public:
  explicit Kernel(KernelSettings settings);
  ~Kernel();
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  Scheduler& scheduler() { return scheduler_; }
  HandleTable& handles() { return handles_; }
  ModuleLoader& modules() { return modules_; }

  void set_store(ExecutableStore* store) { store_ = store; }
  ExecutableStore* store() const { return store_; }
  // The object that composes the device.
  void set_owner(void* owner) { owner_ = owner; }
  void* owner() const { return owner_; }

  // The platform's other rooms register themselves here so that their API
  // functions find them from the calling thread's kernel.
  template <class T>
  void provide(T* room) {
    services_[std::type_index(typeid(T))] = room;
    services_stamp_ = next_services_stamp();
  }
  template <class T>
  T* find_service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Every API call looks its room up: the last answer is kept per thread,
  // valid while the same kernel has registered nothing since.
  template <class T>
  T& service() const {
    thread_local std::uint64_t cached_stamp = 0;
    thread_local T* cached = nullptr;
    if (cached_stamp == services_stamp_) return *cached;
    T* room = find_service<T>();
    if (!room) missing_service(typeid(T).name());
    cached = room;
    cached_stamp = services_stamp_;
    return *room;
  }

  // Runs fn from outside the device, with this kernel as the current one.
  void with_baton(const std::function<void()>& fn);

  // --- Processes ---
  struct StartResult {
    std::shared_ptr<Process> process;
    std::uint32_t error = 0;
    std::string detail;
  };
  // Applies the device's rules for program names: a bare name is in \Windows,
  // ".exe" is added when there is no extension.
  static std::u16string resolve_program_path(std::u16string_view name);
  StartResult start_process(std::u16string_view program, std::u16string_view command_line);
  // A process of the device itself, run by a built-in entry point rather
  // than a file; `module_path` is the name it goes by.
  StartResult start_system_process(std::u16string module_path, RomProgramEntry entry,
                                   std::u16string_view command_line = {});
  std::shared_ptr<Process> find_process(std::uint32_t pid) const;
  std::vector<std::shared_ptr<Process>> processes() const;
  // Asks every thread of the process to unwind; the process ends when they have.
  void terminate_process(Process& p, std::uint32_t exit_code);
  // Ends every process (the device stopping) and waits until they have; a
  // suspended device is woken for it.
  void terminate_all();
  std::shared_ptr<Thread> start_thread(Process& p, std::function<std::uint32_t()> body, int priority);

  // Runs on the ending process's main thread, before its handles close.
  using ExitHook = std::function<void(Process&)>;
  void add_exit_hook(ExitHook hook) { exit_hooks_.push_back(std::move(hook)); }

  // A file some running process executes cannot be replaced or removed.
  bool module_file_in_use(std::u16string_view device_path) const;

  // --- Built-in programs and libraries ---
  void add_rom_program(const std::u16string& name, RomProgramEntry entry);
  void add_rom_library(const std::u16string& file_name, std::map<std::u16string, FARPROC> exports);
  std::shared_ptr<Module> find_rom_library(std::u16string_view file_name) const;

  // --- Named objects ---
  // Returns the mutex and whether it existed already.
  std::pair<std::shared_ptr<MutexObject>, bool> open_mutex(const std::u16string& name);
  void release_mutexes_of(Thread& t);

  // --- Waiting ---
  // Blocks the current thread on `object` up to `ms` milliseconds.
  DWORD wait(const std::shared_ptr<KernelObject>& object, DWORD ms);
  DWORD wait_any(const std::vector<std::shared_ptr<KernelObject>>& objects, bool all, DWORD ms);
  void sleep(DWORD ms);
  // A wait that ended because the thread is being terminated unwinds it,
  // unless it is already unwinding.
  void unwind_if_terminated(WaitResult r);

  // --- Time ---
  std::int64_t now_ns() const { return scheduler_.now_ns(); }
  std::uint64_t wall_ticks() const;  // UTC, FILETIME ticks
  void set_wall_ticks(std::uint64_t ticks);
  std::int32_t utc_offset_minutes() const { return settings_.utc_offset_minutes; }
  void set_utc_offset_minutes(std::int32_t m) { settings_.utc_offset_minutes = m; }

  const OsVersion& version() const { return settings_.version; }
  void set_version(OsVersion v) { settings_.version = v; }

  // --- Randomness ---
  // The device's random source (CeGenRandom): the host's in live time; in
  // simulated time a stream drawn from the seed, so that a run replays.
  void random_bytes(void* out, std::size_t size);

 private:
  [[noreturn]] static void missing_service(const char* name);
  // Unique across the host process's kernels, never 0.
  static std::uint64_t next_services_stamp();
  StartResult launch(std::shared_ptr<Module> module, std::u16string device_path,
                     std::map<std::u16string, std::u16string> params, std::u16string_view command_line);
  void run_main_thread(const std::shared_ptr<Process>& p);
  void finish_process(Process& p, std::uint32_t code);
  std::uint32_t next_thread_id() { return next_tid_ += 4; }

  KernelSettings settings_;
  Scheduler scheduler_;
  HandleTable handles_;
  ModuleLoader modules_;
  ExecutableStore* store_ = nullptr;
  void* owner_ = nullptr;
  std::map<std::type_index, void*> services_;
  std::uint64_t services_stamp_ = next_services_stamp();

  std::map<std::uint32_t, std::shared_ptr<Process>> processes_;
  std::uint32_t next_pid_ = 0x1000;
  std::uint32_t next_tid_ = 0x80000;
  std::vector<ExitHook> exit_hooks_;
  std::map<std::u16string, int> module_locks_;  // folded device path -> processes
  std::map<std::u16string, RomProgramEntry> rom_programs_;         // folded name
  std::map<std::u16string, std::shared_ptr<Module>> rom_libraries_;  // folded file name
  std::map<std::u16string, std::weak_ptr<MutexObject>> named_mutexes_;
  std::vector<std::weak_ptr<MutexObject>> mutexes_;
  std::int64_t wall_base_ticks_ = 0;  // wall clock minus device time
  std::uint64_t random_state_ = 0;
};

// The kernel of the device the caller runs on or acts on from outside.
Kernel& current_kernel();
Kernel* current_kernel_or_null();
// The calling device thread's process, or null outside the device.
Process* current_process();

// Sets the calling thread's last error (no-op outside the device).
void set_last_error(DWORD code);

}  // namespace kp::kernel
