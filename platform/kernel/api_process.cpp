// Processes and threads as the programs call them.
#include <cstdio>

#include "base/text.h"
#include "ce/kernel.h"
#include "kernel/kernel.h"

using namespace kp::kernel;
namespace text = kp::text;

namespace {

// Handles from the table start at 0x1000, so these two small values lie below them. They are
// turned into the caller's own process or thread at the moment of use, so the same value means
// something different in each process.
constexpr std::uintptr_t kCurrentProcessPseudo = 0x42;
constexpr std::uintptr_t kCurrentThreadPseudo = 0x43;

// current_process gives a plain pointer, so the id is looked up again to get a shared one that
// keeps the process alive during the call. The result is null for an unknown handle or one of
// another kind.
std::shared_ptr<Process> process_of_handle(Kernel& k, HANDLE h) {
  if (reinterpret_cast<std::uintptr_t>(h) == kCurrentProcessPseudo) {
    Process* p = current_process();
    return p ? k.find_process(p->id()) : nullptr;
  }
  return k.handles().get_as<Process>(h);
}

std::shared_ptr<Thread> thread_of_handle(Kernel& k, HANDLE h) {
  if (reinterpret_cast<std::uintptr_t>(h) == kCurrentThreadPseudo) {
    Thread* self = current_thread();
    if (!self) return nullptr;
    // The thread list holds the shared pointers, so it is searched for the one that owns this
    // plain pointer.
    for (auto& t : self->process()->threads())
      if (t.get() == self) return t;
    return nullptr;
  }
  // The table stores a ThreadObject wrapper rather than the thread itself, so a thread handle has
  // to be unwrapped here.
  auto obj = k.handles().get_as<ThreadObject>(h);
  return obj ? obj->thread : nullptr;
}

std::uint32_t owner_pid() {
  Process* p = current_process();
  return p ? p->id() : 0;
}

// Splits "program args" when no application name is given; quotes may
// surround the program.
std::pair<std::u16string, std::u16string> split_command(std::u16string_view line) {
  // For the line ' "a b" c' the leading space puts i at 1, the closing quote is at 5, the program
  // becomes 'a b' and the arguments become 'c'.
  std::size_t i = 0;
  while (i < line.size() && line[i] == u' ') ++i;
  std::u16string program;
  if (i < line.size() && line[i] == u'"') {
    auto close = line.find(u'"', i + 1);
    // Without a closing quote the rest of the line is the program, and the arguments are empty.
    program = std::u16string(line.substr(i + 1, close == std::u16string_view::npos ? std::u16string_view::npos : close - i - 1));
    i = close == std::u16string_view::npos ? line.size() : close + 1;
  } else {
    auto space = line.find(u' ', i);
    program = std::u16string(line.substr(i, space == std::u16string_view::npos ? std::u16string_view::npos : space - i));
    i = space == std::u16string_view::npos ? line.size() : space;
  }
  while (i < line.size() && line[i] == u' ') ++i;
  return {program, std::u16string(line.substr(i))};
}

}  // namespace

BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL,
                    DWORD, LPVOID, LPCWSTR, STARTUPINFOW*, PROCESS_INFORMATION* lpProcessInformation) {
  Kernel& k = current_kernel();
  std::u16string program, args;
  if (lpApplicationName && *lpApplicationName) {
    // With an application name given, the command line is passed on whole and is not split.
    program = text::view(lpApplicationName);
    args = text::view(lpCommandLine);
  } else if (lpCommandLine && *lpCommandLine) {
    std::tie(program, args) = split_command(text::view(lpCommandLine));
  }
  if (program.empty()) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto result = k.start_process(program, args);
  if (!result.process) {
    set_last_error(result.error);
    return FALSE;
  }
  if (lpProcessInformation) {
    const auto pid = owner_pid();
    auto& p = *result.process;
    // Both handles belong to the calling process, which must close them; otherwise they go when it
    // ends. Since they share ownership, the exit codes stay readable after the new process has
    // left the kernel's list.
    lpProcessInformation->hProcess = k.handles().insert(result.process, pid);
    lpProcessInformation->hThread =
        k.handles().insert(std::make_shared<ThreadObject>(p.threads().front()), pid);
    lpProcessInformation->dwProcessId = p.id();
    // launch adds the main thread before any other, so front() is the main thread.
    lpProcessInformation->dwThreadId = p.threads().front()->id();
  }
  set_last_error(ERROR_SUCCESS);
  return TRUE;
}

void ExitProcess(UINT uExitCode) {
  Kernel& k = current_kernel();
  Process* p = current_process();
  if (!p) std::terminate();
  // This call normally throws by itself for the caller's own process. It returns when the process
  // is already ending, and then the throw below makes sure that ExitProcess does not return to the
  // program.
  k.terminate_process(*p, uExitCode);
  throw ThreadTerminated{uExitCode};
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  Kernel& k = current_kernel();
  auto p = process_of_handle(k, hProcess);
  if (!p) {
    set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A process that has already ended cannot be ended again.
  if (p->ended()) {
    set_last_error(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Ending another process only asks its threads to stop, so it may still be running on return; a
  // wait on its handle tells when it is done. For the caller's own process this throws and TRUE is
  // not returned.
  k.terminate_process(*p, uExitCode);
  return TRUE;
}

// Reports STILL_ACTIVE until finish_process has completed, even if an exit code has already been
// stored by a termination request.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  Kernel& k = current_kernel();
  auto p = process_of_handle(k, hProcess);
  if (!p || !lpExitCode) {
    set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpExitCode = p->ended() ? p->exit_code() : STILL_ACTIVE;
  return TRUE;
}

// Finds only processes still in the kernel's list, so an ended one cannot be opened even while
// others hold handles to it. Each successful call makes a new handle that needs its own
// CloseHandle.
HANDLE OpenProcess(DWORD, BOOL, DWORD dwProcessId) {
  Kernel& k = current_kernel();
  auto p = k.find_process(dwProcessId);
  if (!p) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return k.handles().insert(p, owner_pid());
}

DWORD GetProcessIdOfHandle(HANDLE hProcess) {
  auto p = process_of_handle(current_kernel(), hProcess);
  return p ? p->id() : 0;
}

DWORD GetCurrentProcessId() { return owner_pid(); }
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(kCurrentProcessPseudo); }
DWORD GetCurrentThreadId() {
  Thread* t = current_thread();
  return t ? t->id() : 0;
}
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(kCurrentThreadPseudo); }

HANDLE CreateThread(SECURITY_ATTRIBUTES*, DWORD, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD, LPDWORD lpThreadId) {
  Kernel& k = current_kernel();
  Process* p = current_process();
  if (!p || !lpStartAddress) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The creation flags are ignored and the thread goes to the scheduler at once, which leaves
  // ResumeThread with nothing to resume.
  auto t = k.start_thread(*p, [lpStartAddress, lpParameter] { return lpStartAddress(lpParameter); },
                          THREAD_PRIORITY_NORMAL);
  if (lpThreadId) *lpThreadId = t->id();
  return k.handles().insert(std::make_shared<ThreadObject>(t), p->id());
}

// The exception is caught by the thread body in the kernel, which keeps the code. On the main
// thread the catch is in run_main_thread, so there it ends the whole process.
void ExitThread(DWORD dwExitCode) { throw ThreadTerminated{dwExitCode}; }

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto t = thread_of_handle(current_kernel(), hThread);
  if (!t || !lpExitCode) {
    set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpExitCode = t->finished() ? t->exit_code() : STILL_ACTIVE;
  return TRUE;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
  auto t = thread_of_handle(current_kernel(), hThread);
  // The time-critical constant is the low end of the range and the idle one the high end, so a
  // smaller number means a more urgent thread.
  if (!t || nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE) {
    set_last_error(t ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  t->priority = nPriority;
  return TRUE;
}

int GetThreadPriority(HANDLE hThread) {
  auto t = thread_of_handle(current_kernel(), hThread);
  // The failure value lies outside the range SetThreadPriority accepts, so it cannot be mistaken
  // for a priority.
  return t ? t->priority : 0x7FFFFFFF;
}

DWORD ResumeThread(HANDLE) { return 0; }

void Sleep(DWORD dwMilliseconds) { current_kernel().sleep(dwMilliseconds); }

// The error code is kept per thread. Outside a device thread it reads as 0, and set_last_error
// drops what it is given.
DWORD GetLastError() {
  Thread* t = current_thread();
  return t ? t->last_error : 0;
}

void SetLastError(DWORD dwErrCode) { set_last_error(dwErrCode); }
