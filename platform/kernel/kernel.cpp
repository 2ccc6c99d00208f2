/*
 * Runs one device: it finds and loads programs, gives each a process with threads on a scheduler,
 * and serves waits, mutexes, clocks and random bytes. Both ways of starting a process end in
 * launch, whose main thread goes through run_main_thread to finish_process. Ending is cooperative:
 * terminate_process flags the threads, a flagged wait returns Terminated, and a ThreadTerminated
 * exception unwinds to the catch in the thread's body. The current kernel comes from the running
 * device thread or, on a host thread, from a thread-local set while the baton is held.
 */
#include "kernel/kernel.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sys/random.h>
#include <unistd.h>

#include "base/text.h"
#include "kernel/sync_objects.h"
#include "kernel/time_convert.h"

namespace kp::kernel {

namespace {
// Set only for the length of a with_baton or terminate_all section, so that host code which has no
// device thread can still reach its kernel.
thread_local Kernel* t_outside_kernel = nullptr;

std::uint64_t host_wall_ticks() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(now);
  return ticks_from_unix(s.count(), std::chrono::duration_cast<std::chrono::nanoseconds>(now - s).count());
}

std::u16string file_name_of(std::u16string_view path) {
  const auto slash = path.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}
}  // namespace

std::uint64_t Kernel::next_services_stamp() {
  // The counter is shared by all kernels in the host process, and the first stamp is 1, so 0 is
  // not handed out.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

Kernel& current_kernel() {
  Kernel* k = current_kernel_or_null();
  if (!k) {
    std::fprintf(stderr, "kernel: a device call was made outside any device\n");
    std::terminate();
  }
  return *k;
}

Kernel* current_kernel_or_null() {
  // A device thread's own kernel takes precedence over the thread-local one.
  if (Thread* t = current_thread()) return &t->process()->kernel();
  return t_outside_kernel;
}

Process* current_process() {
  Thread* t = current_thread();
  return t ? t->process() : nullptr;
}

void set_last_error(DWORD code) {
  if (Thread* t = current_thread()) t->last_error = code;
}

std::optional<OsVersion> parse_os_version(std::string_view text) {
  const auto dot = text.find('.');
  // Both sides of the dot must be present: "5.2" gives major 5 and minor 2, while "5", "5." and
  // ".2" are refused.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= text.size()) return std::nullopt;
  OsVersion v;
  DWORD parts[2] = {0, 0};
  std::string_view pieces[2] = {text.substr(0, dot), text.substr(dot + 1)};
  for (int i = 0; i < 2; ++i) {
    // Three digits at most keep each part below 1000, so the sum cannot overflow. A second dot
    // fails the digit test below.
    if (pieces[i].empty() || pieces[i].size() > 3) return std::nullopt;
    for (char c : pieces[i]) {
      if (c < '0' || c > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + static_cast<DWORD>(c - '0');
    }
  }
  v.major = parts[0];
  v.minor = parts[1];
  return v;
}

// Without a configured cache directory, the name is built from the host process id and this
// object's address, so that kernels alive at the same time do not share one.
Kernel::Kernel(KernelSettings settings)
    : settings_(std::move(settings)),
      scheduler_(settings_.mode, settings_.seed, settings_.one_host_cpu),
      modules_(settings_.module_cache.empty()
                   ? std::filesystem::temp_directory_path() / ("kdevice-modules-" + std::to_string(::getpid()) + "-" +
                                                               std::to_string(reinterpret_cast<std::uintptr_t>(this)))
                   : settings_.module_cache) {
  // An initial time of 0 means that the host's clock is used.
  const std::uint64_t wall = settings_.initial_wall_ticks ? settings_.initial_wall_ticks : host_wall_ticks();
  wall_base_ticks_ = static_cast<std::int64_t>(wall);
  // The state depends only on the seed, so outside live mode two runs with the same seed draw the
  // same bytes.
  random_state_ = settings_.seed ^ 0x6b65737472756d21ull;
}

void Kernel::random_bytes(void* out, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  if (scheduler_.mode() == TimeMode::Live) {
    std::size_t got = 0;
    while (got < size) {
      // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the
      // loop goes on until the buffer is full.
      const ssize_t n = ::getrandom(bytes + got, size - got, 0);
      if (n > 0) got += static_cast<std::size_t>(n);
    }
    return;
  }
  // splitmix64: every value of the state gives a well-mixed output.
  for (std::size_t i = 0; i < size; i += 8) {
    std::uint64_t z = (random_state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // Each round gives eight bytes, lowest first. For a size of 10 the second round fills two
    // bytes and drops the other six, so the state advances once per started block of eight.
    for (std::size_t j = 0; j < 8 && i + j < size; ++j) bytes[i + j] = static_cast<unsigned char>(z >> (8 * j));
  }
}

void Kernel::missing_service(const char* name) {
  std::fprintf(stderr, "kernel: the device has no %s\n", name);
  std::terminate();
}

Kernel::~Kernel() {
  // The programs must end while the scheduler can still run them, so this comes before the
  // shutdown.
  terminate_all();
  scheduler_.shutdown();
}

void Kernel::with_baton(const std::function<void()>& fn) {
  scheduler_.with_baton([&] {
    Kernel* saved = t_outside_kernel;
    t_outside_kernel = this;
    // Restoring in a destructor puts the previous kernel back even if fn throws, and lets calls on
    // different kernels nest.
    struct Restore {
      Kernel* saved;
      ~Restore() { t_outside_kernel = saved; }
    } restore{saved};
    fn();
  });
}

std::u16string Kernel::resolve_program_path(std::u16string_view name) {
  std::u16string path(name);
  for (auto& c : path)
    if (c == u'/') c = u'\\';
  // A bare name is looked for in the Windows directory and a relative path starts at the root:
  // "calc" becomes \Windows\calc.exe, and "Games/a.exe" becomes \Games\a.exe.
  if (path.find(u'\\') == std::u16string::npos) {
    path = u"\\Windows\\" + path;
  } else if (path.front() != u'\\') {
    path = u"\\" + path;
  }
  const auto last = path.find_last_of(u'\\');
  // The search starts at the last backslash so that a dot in a directory name does not count:
  // \v1.0\app still gets its .exe.
  if (path.find(u'.', last) == std::u16string::npos) path += u".exe";
  return path;
}

Kernel::StartResult Kernel::start_process(std::u16string_view program, std::u16string_view command_line) {
  scheduler_.reap_finished();
  const std::u16string wanted = resolve_program_path(program);
  if (!store_) return {nullptr, ERROR_FILE_NOT_FOUND, "the device has no storage"};
  auto found = store_->find_file(wanted);
  if (!found) return {nullptr, ERROR_FILE_NOT_FOUND, "no such program"};

  std::ifstream in(found->host, std::ios::binary);
  // Only the first 4096 bytes are examined. That is enough to tell the file types apart, but
  // anything a ROM stub holds beyond them is ignored.
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));

  std::shared_ptr<Module> module;
  std::map<std::u16string, std::u16string> params;
  if (head.size() >= 4 && head.compare(0, 4, "\x7f" "ELF") == 0) {
    auto loaded = modules_.load(found->host, file_name_of(found->device_path));
    if (!loaded.module) {
      std::fprintf(stderr, "kernel: cannot start %s: %s\n", text::to_utf8(found->device_path).c_str(),
                   loaded.detail.c_str());
      return {nullptr, loaded.error, loaded.detail};
    }
    module = loaded.module;
  } else if (head.compare(0, sizeof(kRomStubMagic) - 1, kRomStubMagic) == 0) {
    // After the magic, the first line of a stub names the ROM program and later lines are
    // key=value parameters for it.
    std::string rest = head.substr(sizeof(kRomStubMagic) - 1);
    std::size_t pos = 0;
    std::string name;
    bool first = true;
    while (pos <= rest.size()) {
      auto eol = rest.find('\n', pos);
      std::string line = rest.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (first) {
        name = line;
        first = false;
      } else if (auto eq = line.find('='); eq != std::string::npos) {
        // The line is split at its first equals sign, so a value may contain more of them. A
        // repeated key keeps its last value.
        params[text::from_utf8(line.substr(0, eq))] = text::from_utf8(line.substr(eq + 1));
      }
      if (eol == std::string::npos) break;
      pos = eol + 1;
    }
    auto it = rom_programs_.find(text::folded(text::from_utf8(name)));
    if (it == rom_programs_.end()) return {nullptr, ERROR_BAD_EXE_FORMAT, "unknown ROM program " + name};
    Module m;
    // The module is named after the stub file and not after the ROM program, so several files can
    // start the same program under different names.
    m.name = file_name_of(found->device_path);
    m.rom_entry = it->second;
    module = modules_.add_builtin(std::move(m));
  } else {
    return {nullptr, ERROR_BAD_EXE_FORMAT, "not a device executable"};
  }
  return launch(std::move(module), found->device_path, std::move(params), command_line);
}

// The storage is not consulted, so module_path need not name an existing file. It serves as the
// process's path and as its key in module_locks_.
Kernel::StartResult Kernel::start_system_process(std::u16string module_path, RomProgramEntry entry,
                                                 std::u16string_view command_line) {
  scheduler_.reap_finished();
  Module m;
  // The name must be taken here, because module_path is moved away in the launch call.
  m.name = file_name_of(module_path);
  m.rom_entry = std::move(entry);
  auto r = launch(modules_.add_builtin(std::move(m)), std::move(module_path), {}, command_line);
  if (r.process) r.process->system_ = true;
  return r;
}

Kernel::StartResult Kernel::launch(std::shared_ptr<Module> module, std::u16string device_path,
                                   std::map<std::u16string, std::u16string> params,
                                   std::u16string_view command_line) {
  const std::uint32_t pid = next_pid_;
  next_pid_ += 4;
  auto p = std::make_shared<Process>(*this, pid, device_path, std::u16string(command_line));
  p->module_ = std::move(module);
  p->rom_params = std::move(params);
  auto main = std::make_shared<Thread>(next_thread_id(), p.get());
  p->threads_.push_back(main);
  processes_.emplace(pid, p);
  // Counts the running processes per program path. With two instances the count is 2, and
  // module_file_in_use stays true until finish_process has run for both.
  ++module_locks_[text::folded(device_path)];
  // The process is fully registered before its thread is started, so the program can find itself
  // from its first call. The lambda's shared pointer keeps the process alive until the main thread
  // is done.
  scheduler_.start(main, [this, p] { run_main_thread(p); });
  return {p, 0, {}};
}

void Kernel::run_main_thread(const std::shared_ptr<Process>& p) {
  Thread& self = *current_thread();
  std::uint32_t code = 0;
  // A process terminated before its first run skips its program altogether. finish_process then
  // uses the exit code already stored, not the 0 held here.
  if (!self.terminate_requested()) {
    try {
      const auto& m = p->module();
      // Modules loaded from a file start through entry, built-in ones through rom_entry.
      if (m->entry) {
        code = static_cast<std::uint32_t>(m->entry(m->handle, p->command_line().c_str()));
      } else {
        code = static_cast<std::uint32_t>(m->rom_entry(m->handle, p->command_line()));
      }
    } catch (const ThreadTerminated& e) {
      // This is the normal end for ExitProcess, and for ExitThread when called on the main thread.
      code = e.exit_code;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kernel: process %u (%s) ended by an unhandled exception: %s\n", p->id(),
                   text::to_utf8(p->module_path()).c_str(), e.what());
      code = ERROR_PROCESS_ABORTED;
    } catch (...) {
      std::fprintf(stderr, "kernel: process %u (%s) ended by an unhandled exception\n", p->id(),
                   text::to_utf8(p->module_path()).c_str());
      code = ERROR_PROCESS_ABORTED;
    }
  }
  finish_process(*p, code);
}

void Kernel::finish_process(Process& p, std::uint32_t code) {
  Thread& self = *current_thread();
  // The first exit code wins: if the process was terminated with 7 and its main function then
  // returns 0, it stays 7.
  if (!p.exit_code_set_) {
    p.exit_code_ = code;
    p.exit_code_set_ = true;
  }
  // From here on terminate_process returns at once for this process, so it cannot throw into the
  // clean-up below.
  p.ending_ = true;
  // The main thread may itself have been asked to end, but it still has to wait for the others, so
  // its own request is withdrawn first.
  scheduler_.clear_terminate(self);
  for (auto& t : p.threads_)
    if (t.get() != &self && !t->finished()) scheduler_.request_terminate(*t);
  for (;;) {
    // The list is rebuilt on every pass because threads remove themselves from the process as they
    // end.
    std::vector<Waitable*> pending;
    for (auto& t : p.threads_)
      if (t.get() != &self && !t->finished()) pending.push_back(t.get());
    if (pending.empty()) break;
    scheduler_.block(self, pending, -1);
  }
  // The hooks run after the other threads have ended but while the process is still listed and its
  // handles are open. A hook that throws does not keep the next ones from running.
  for (auto& hook : exit_hooks_) {
    try {
      hook(p);
    } catch (...) {
      std::fprintf(stderr, "kernel: clean-up of process %u failed\n", p.id());
    }
  }
  for (auto& t : p.threads_) release_mutexes_of(*t);
  // The objects are held until the end of the function, so they are released only after the
  // process is off the list and its waiters have been woken.
  auto closed = handles_.remove_owned_by(p.id());
  if (auto it = module_locks_.find(text::folded(p.module_path())); it != module_locks_.end() && --it->second == 0)
    module_locks_.erase(it);
  // Must be set before the waiters are woken, so that a program asking for the exit code after its
  // wait gets the real one and not STILL_ACTIVE.
  p.ended_ = true;
  // Holds a reference across the erase, since p is used again below.
  auto keep = processes_[p.id()];
  processes_.erase(p.id());
  self.set_exit_code(p.exit_code_);
  p.wake_waiters();
  closed.clear();
}

std::shared_ptr<Process> Kernel::find_process(std::uint32_t pid) const {
  auto it = processes_.find(pid);
  return it == processes_.end() ? nullptr : it->second;
}

// Returns a copy, so callers can walk it while processes start and end, and each entry stays alive
// for them.
std::vector<std::shared_ptr<Process>> Kernel::processes() const {
  std::vector<std::shared_ptr<Process>> out;
  for (auto& [pid, p] : processes_) out.push_back(p);
  return out;
}

// Asks the threads to end and does not wait for them; the clean-up happens later on the process's
// own main thread.
void Kernel::terminate_process(Process& p, std::uint32_t exit_code) {
  // An ending process is already collecting its threads.
  if (p.ended_ || p.ending_) return;
  if (!p.exit_code_set_) {
    p.exit_code_ = exit_code;
    p.exit_code_set_ = true;
  }
  Thread* self = current_thread();
  for (auto& t : p.threads_)
    if (t.get() != self && !t->finished()) scheduler_.request_terminate(*t);
  // The caller's own thread is not flagged but unwound by this exception. It has to come last, or
  // the other threads would not be asked to end.
  if (self && self->process() == &p && !p.ending_) throw ThreadTerminated{exit_code};
}

void Kernel::terminate_all() {
  // A suspended scheduler has to be released first, since the threads must run in order to end.
  scheduler_.set_suspended(false);
  // Repeats until a pass finds no process at all, which also covers any that were started while
  // others were ending.
  for (;;) {
    bool any = false;
    scheduler_.with_baton([&] {
      Kernel* saved = t_outside_kernel;
      t_outside_kernel = this;
      for (auto& [pid, p] : processes_) {
        any = true;
        terminate_process(*p, ERROR_PROCESS_ABORTED);
      }
      t_outside_kernel = saved;
    });
    if (!any) break;
    scheduler_.run_until_idle();
  }
  scheduler_.reap_finished();
}

std::shared_ptr<Thread> Kernel::start_thread(Process& p, std::function<std::uint32_t()> body, int priority) {
  scheduler_.reap_finished();
  auto t = std::make_shared<Thread>(next_thread_id(), &p);
  t->priority = priority;
  p.threads_.push_back(t);
  // The body holds a plain pointer, as a shared one would make the thread own itself. Holding p by
  // reference works because finish_process waits for all other threads before the process goes
  // away.
  Thread* raw = t.get();
  scheduler_.start(t, [this, raw, &p, body = std::move(body)] {
    // A thread asked to end before its first run does not enter the program's code.
    if (!raw->terminate_requested()) {
      try {
        raw->set_exit_code(body());
      } catch (const ThreadTerminated& e) {
        raw->set_exit_code(e.exit_code);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "kernel: thread %u ended by an unhandled exception: %s\n", raw->id(), e.what());
        raw->set_exit_code(ERROR_PROCESS_ABORTED);
      } catch (...) {
        std::fprintf(stderr, "kernel: thread %u ended by an unhandled exception\n", raw->id());
        raw->set_exit_code(ERROR_PROCESS_ABORTED);
      }
    }
    // A program that starts a worker every few seconds must not grow its
    // process without bound: the ended worker leaves the list (handles keep it).
    release_mutexes_of(*raw);
    std::erase_if(p.threads_, [raw](const auto& other) { return other.get() == raw; });
  });
  return t;
}

bool Kernel::module_file_in_use(std::u16string_view device_path) const {
  return module_locks_.count(text::folded(device_path)) != 0;
}

void Kernel::add_rom_program(const std::u16string& name, RomProgramEntry entry) {
  rom_programs_[text::folded(name)] = std::move(entry);
}

void Kernel::add_rom_library(const std::u16string& file_name, std::map<std::u16string, FARPROC> exports) {
  Module m;
  m.name = file_name;
  // The names are folded when stored, so a lookup must fold its key in the same way.
  for (auto& [name, fn] : exports) m.exports[text::folded(name)] = fn;
  rom_libraries_[text::folded(file_name)] = modules_.add_builtin(std::move(m));
}

std::shared_ptr<Module> Kernel::find_rom_library(std::u16string_view file_name) const {
  // Only the part after the last slash counts, so a full path finds the same library as its bare
  // file name.
  auto it = rom_libraries_.find(text::folded(file_name_of(file_name)));
  return it == rom_libraries_.end() ? nullptr : it->second;
}

std::pair<std::shared_ptr<MutexObject>, bool> Kernel::open_mutex(const std::u16string& name) {
  if (!name.empty()) {
    // The map holds weak references. A named mutex therefore vanishes with its last handle, and
    // the next open under that name creates a fresh one and replaces the dead entry.
    if (auto it = named_mutexes_.find(name); it != named_mutexes_.end()) {
      if (auto m = it->second.lock()) return {m, true};
    }
  }
  auto m = std::make_shared<MutexObject>(name);
  if (!name.empty()) named_mutexes_[name] = m;
  // Expired entries are dropped on each creation so that the list does not grow with every mutex
  // ever made. It includes unnamed mutexes, because release_mutexes_of must find whatever an
  // ending thread owns.
  std::erase_if(mutexes_, [](const auto& w) { return w.expired(); });
  mutexes_.push_back(m);
  return {m, false};
}

void Kernel::release_mutexes_of(Thread& t) {
  for (auto& w : mutexes_)
    if (auto m = w.lock(); m && m->owner == &t) m->abandon();
}

void Kernel::unwind_if_terminated(WaitResult r) {
  if (r != WaitResult::Terminated) return;
  Thread* t = current_thread();
  // Throwing a second exception while a destructor runs during unwinding would end the host
  // process. In that case this returns, and the caller gives up its wait without throwing.
  if (!t || std::uncaught_exceptions() > 0) return;
  throw ThreadTerminated{t->process()->exit_code()};
}

DWORD Kernel::wait(const std::shared_ptr<KernelObject>& object, DWORD ms) {
  return wait_any({object}, false, ms);
}

DWORD Kernel::wait_any(const std::vector<std::shared_ptr<KernelObject>>& objects, bool all, DWORD ms) {
  Thread* self = current_thread();
  if (!self) return WAIT_FAILED;
  std::vector<Waitable*> on;
  for (auto& o : objects) {
    // All objects are checked before the first wait, so an invalid one fails the call with nothing
    // taken.
    if (!o || !o->waitable()) {
      set_last_error(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    on.push_back(o->waitable());
  }
  // A deadline of -1 means no limit. Otherwise 1500 ms becomes now plus 1,500,000,000 ns; the
  // value is widened before multiplying, since the product would overflow 32 bits.
  const std::int64_t deadline = ms == INFINITE ? -1 : now_ns() + static_cast<std::int64_t>(ms) * 1'000'000;
  for (;;) {
    if (all) {
      bool every = true;
      // Nothing is taken until every object is signaled at the same time, so a thread does not
      // hold part of the set while it waits for the rest.
      for (auto& o : objects) every = every && o->signaled(*self);
      if (every) {
        for (auto& o : objects) o->on_wait_satisfied(*self);
        return WAIT_OBJECT_0;
      }
    } else {
      // If several objects are signaled, the lowest index wins and only that object is taken.
      for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->signaled(*self)) {
          objects[i]->on_wait_satisfied(*self);
          return WAIT_OBJECT_0 + static_cast<DWORD>(i);
        }
      }
    }
    // A zero timeout is a poll: the objects have been tested once and the thread does not block.
    if (ms == 0) return WAIT_TIMEOUT;
    // A wake-up is only a hint, as another thread may have taken the object first, so the loop
    // tests again. The deadline is absolute, which keeps repeated wake-ups from lengthening the
    // wait.
    const WaitResult r = scheduler_.block(*self, on, deadline);
    unwind_if_terminated(r);
    if (r == WaitResult::Terminated) return WAIT_FAILED;
    if (r == WaitResult::Timeout) return WAIT_TIMEOUT;
  }
}

void Kernel::sleep(DWORD ms) {
  Thread* self = current_thread();
  if (!self) return;
  // A zero sleep only gives other threads a turn.
  if (ms == 0) {
    scheduler_.yield(*self);
    return;
  }
  const std::int64_t deadline = ms == INFINITE ? -1 : now_ns() + static_cast<std::int64_t>(ms) * 1'000'000;
  for (;;) {
    // With nothing to wait on, only the deadline or a termination ends the sleep; a plain wake-up
    // sends it back to sleep until the same deadline.
    const WaitResult r = scheduler_.block(*self, {}, deadline);
    unwind_if_terminated(r);
    if (r != WaitResult::Woken) return;
  }
}

std::uint64_t Kernel::wall_ticks() const {
  // Ticks are units of 100 ns, so the wall clock is a movable base plus the running time divided
  // by 100.
  return static_cast<std::uint64_t>(wall_base_ticks_ + now_ns() / 100);
}

void Kernel::set_wall_ticks(std::uint64_t ticks) {
  // Solves wall_ticks for the base: setting 5000 at 20,000 ns stores 4800, and reading at that
  // moment gives 4800 + 200 = 5000 again.
  wall_base_ticks_ = static_cast<std::int64_t>(ticks) - now_ns() / 100;
}

}  // namespace kp::kernel
