/*
 * Tests the life of device processes: how a program path is found and its module loaded, how a
 * process ends, and what it leaves behind. Most tests put a built probe module into the store,
 * start it with a verb and a log path, let the device run until idle, then compare the log and
 * exit codes. Others register a lambda as a program, so calls made inside a process can store
 * their results in the test's own variables. Those variables are captured by reference and read
 * after the device has run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ce/kernel.h"
#include "kernel/kernel.h"
#include "support/kernel_fixture.h"

using namespace std::chrono_literals;

namespace {

class ProcessTest : public ktest::KernelFixture {
 protected:
  std::string report_file(const std::string& name) { return (dir_.path() / name).string(); }
  static std::string read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::u16string widen(const std::string& s) { return kp::text::from_utf8(s); }
  // A process that is still running has no exit code yet, so STILL_ACTIVE stands in for it, as
  // GetExitCodeProcess would report.
  DWORD exit_code(const std::shared_ptr<kp::kernel::Process>& p) {
    return p->ended() ? p->exit_code() : STILL_ACTIVE;
  }
};

TEST_F(ProcessTest, SecondInstanceSeesTheNamedMutexUntilTheFirstIsTerminated) {
  store_.put_file(u"\\Storage Card\\kvo\\Probe.exe", ktest::built_module("probe_v1.exe"));
  const auto log = report_file("mutex.log");
  auto first = start(u"\\Storage Card\\kvo\\Probe.exe", widen("mutex " + log)).process;
  // The path differs from the first in case alone and must lead to the same file.
  auto second = start(u"\\storage card\\KVO\\probe.exe", widen("mutex " + log)).process;
  ASSERT_TRUE(first && second);
  idle();
  EXPECT_EQ(read(log), "first\nexisted\n");
  EXPECT_EQ(exit_code(second), 7u);
  EXPECT_EQ(exit_code(first), STILL_ACTIVE);

  outside([&] { kernel().terminate_process(*first, 9); });
  idle();
  EXPECT_EQ(exit_code(first), 9u);
  // The second process closed its handle and the first was terminated without closing its own. A
  // third that logs "first" shows that ending a process gives up its handles and so frees the
  // name.
  auto third = start(u"\\Storage Card\\kvo\\Probe.exe", widen("mutex " + log)).process;
  idle();
  EXPECT_EQ(read(log), "first\nexisted\nfirst\n");
}

TEST_F(ProcessTest, TerminationUnwindsTheStackAndReleasesTheModuleFile) {
  store_.put_file(u"\\kvo\\Probe.exe", ktest::built_module("probe_v1.exe"));
  const auto log = report_file("hold.log");
  auto p = start(u"\\kvo\\Probe.exe", widen("hold " + log)).process;
  ASSERT_TRUE(p);
  idle();
  EXPECT_TRUE(kernel().module_file_in_use(u"\\KVO\\probe.exe"));
  EXPECT_EQ(read(log), "holding\n");

  // TerminateProcess works on a handle, so one is made for the process by hand. It stays usable
  // after the process has ended, which lets the exit code 5 be read from it.
  HANDLE h = nullptr;
  outside([&] { h = kernel().handles().insert(p, 0); });
  BOOL ok = FALSE;
  outside([&] { ok = TerminateProcess(h, 5); });
  EXPECT_TRUE(ok);
  idle();
  // "unwound" is written by a destructor on the stopped thread's stack, so termination must unwind
  // that stack and not just drop the thread.
  EXPECT_EQ(read(log), "holding\nunwound\n");
  EXPECT_FALSE(kernel().module_file_in_use(u"\\kvo\\Probe.exe"));
  DWORD code = 0;
  outside([&] { GetExitCodeProcess(h, &code); });
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(kernel().processes().empty());
}

TEST_F(ProcessTest, ReplacedModuleFileRunsNewCodeWhileTheOldProcessKeepsItsOwn) {
  store_.put_file(u"\\kvo\\Probe.exe", ktest::built_module("probe_v1.exe"));
  const auto log = report_file("version.log");
  auto old_process = start(u"\\kvo\\Probe.exe", widen("version " + log)).process;
  idle();
  // The file is replaced while the first process is still running from it. The old process must
  // stay alive, and the new one must load the new bytes.
  store_.put_file(u"\\kvo\\Probe.exe", ktest::built_module("probe_v2.exe"));
  auto new_process = start(u"\\kvo\\Probe.exe", widen("version " + log)).process;
  idle();
  EXPECT_EQ(read(log), "version 1\nversion 2\n");
  EXPECT_EQ(exit_code(old_process), STILL_ACTIVE);
}

// The card's autorun copy is written anew after every hard reset: the same
// bytes under a new file, or the same file again, run the code already
// loaded instead of mapping one more copy for each write.
TEST_F(ProcessTest, AFileWithTheBytesOfALoadedModuleSharesItsCode) {
  store_.put_file(u"\\kvo\\Probe.exe", ktest::built_module("probe_v1.exe"));
  const auto log = report_file("shared.log");
  auto first = start(u"\\kvo\\Probe.exe", widen("version " + log)).process;
  // The order of writes matters: the same bytes under another path, then the same bytes over the
  // first path, then different bytes there. The first three starts must share one module; only the
  // last may load another.
  store_.put_file(u"\\2577\\autorun.exe", ktest::built_module("probe_v1.exe"));
  auto copy = start(u"\\2577\\autorun.exe", widen("version " + log)).process;
  store_.put_file(u"\\kvo\\Probe.exe", ktest::built_module("probe_v1.exe"));
  auto again = start(u"\\kvo\\Probe.exe", widen("version " + log)).process;
  store_.put_file(u"\\kvo\\Probe.exe", ktest::built_module("probe_v2.exe"));
  auto changed = start(u"\\kvo\\Probe.exe", widen("version " + log)).process;
  ASSERT_TRUE(first && copy && again && changed);
  idle();
  EXPECT_EQ(read(log), "version 1\nversion 1\nversion 1\nversion 2\n");
  EXPECT_EQ(copy->module(), first->module());
  EXPECT_EQ(again->module(), first->module());
  EXPECT_NE(changed->module(), first->module());
}

TEST_F(ProcessTest, BadProgramsFailWithClearErrorsAndTheDeviceGoesOn) {
  store_.put(u"\\Windows\\junk.exe", "MZ this is not a device program");
  store_.put_file(u"\\Windows\\noentry.exe", ktest::built_module("no_entry.exe"));
  store_.put_file(u"\\Windows\\probe.exe", ktest::built_module("probe_v1.exe"));
  // The file exists but names a program the ROM does not have, so the error is a bad format and
  // not a missing file.
  store_.put_rom_stub(u"\\Windows\\ghost.exe", "no-such-rom-program");
  struct Case {
    std::u16string program;
    DWORD error;
  } cases[] = {
      {u"missing", ERROR_FILE_NOT_FOUND},
      {u"\\Storage Card\\kvo\\Kestrum.exe", ERROR_FILE_NOT_FOUND},
      {u"junk", ERROR_BAD_EXE_FORMAT},
      {u"noentry", ERROR_BAD_EXE_FORMAT},
      {u"ghost.exe", ERROR_BAD_EXE_FORMAT},
  };
  for (const auto& c : cases) {
    PROCESS_INFORMATION pi{};
    // Preset to the opposite of what is expected, so a launcher that never ran would fail the
    // checks.
    BOOL ok = TRUE;
    DWORD error = 0;
    add_program(u"launcher", [&](const std::u16string&) {
      ok = CreateProcessW(c.program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi);
      // The error belongs to the calling process, so it is read inside the launcher, right after
      // the call.
      error = GetLastError();
      return 0;
    });
    start(u"launcher");
    idle();
    EXPECT_FALSE(ok) << kp::text::to_utf8(c.program);
    EXPECT_EQ(error, c.error) << kp::text::to_utf8(c.program);
  }

  // An exception that leaves the program ends that process alone, with ERROR_PROCESS_ABORTED. The
  // start after it shows that the device still runs programs: an unknown verb returns 3.
  auto thrower = start(u"probe", u"throw").process;
  auto exiter = start(u"probe", u"exit").process;
  idle();
  EXPECT_EQ(exit_code(thrower), static_cast<DWORD>(ERROR_PROCESS_ABORTED));
  EXPECT_EQ(exit_code(exiter), 42u);
  auto after = start(u"probe", u"nothing").process;
  idle();
  EXPECT_EQ(exit_code(after), 3u);
}

TEST_F(ProcessTest, CreateProcessGivesHandlesIdsAndTheCommandLine) {
  std::u16string seen_cmd, seen_path;
  DWORD seen_pid = 0;
  add_program(u"child", [&](const std::u16string& cmd) {
    seen_cmd = cmd;
    seen_pid = GetCurrentProcessId();
    WCHAR buf[MAX_PATH];
    GetModuleFileNameW(nullptr, buf, MAX_PATH);
    seen_path = buf;
    return 11;
  });
  PROCESS_INFORMATION pi{};
  DWORD wait = 0, code = 0;
  std::u16string by_pid;
  add_program(u"parent", [&](const std::u16string&) {
    // An array and not a literal, because CreateProcessW takes the command line as a writable
    // string.
    WCHAR cmd[] = u"install now";
    CreateProcessW(u"child", cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi);
    WCHAR buf[MAX_PATH] = {};
    // A process id passed in place of a module handle asks for the path of that process's program,
    // here the child's.
    GetModuleFileNameW(reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(pi.dwProcessId)), buf, MAX_PATH);
    by_pid = buf;
    // The wait comes first because the exit code is 11 only once the child has ended; before that
    // it would read STILL_ACTIVE.
    wait = WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
  });
  start(u"parent");
  idle();
  EXPECT_EQ(seen_cmd, u"install now");
  EXPECT_EQ(seen_pid, pi.dwProcessId);
  EXPECT_NE(pi.hProcess, nullptr);
  EXPECT_NE(pi.dwThreadId, 0u);
  EXPECT_EQ(seen_path, u"\\Windows\\child.exe");
  EXPECT_EQ(by_pid, u"\\Windows\\child.exe");
  EXPECT_EQ(wait, WAIT_OBJECT_0);
  EXPECT_EQ(code, 11u);
}

TEST_F(ProcessTest, ProcessEndingTerminatesItsWorkerThreads) {
  bool worker_unwound = false;
  add_program(u"main-returns", [&](const std::u16string&) {
    // A lambda without captures converts to the plain function pointer CreateThread needs, so the
    // flag travels through the thread's parameter.
    CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
          struct Witness {
            bool* flag;
            ~Witness() { *flag = true; }
          } w{static_cast<bool*>(p)};
          Sleep(INFINITE);
          return 0;
        },
        &worker_unwound, 0, nullptr);
    // Gives the worker time to start and reach its own sleep. If main returned at once, the
    // witness might never be built and the flag would stay false.
    Sleep(10);
    return 0;
  });
  auto p = start(u"main-returns").process;
  kernel().scheduler().advance(1s);
  EXPECT_TRUE(worker_unwound);
  EXPECT_TRUE(p->ended());
  EXPECT_EQ(kernel().scheduler().live_threads(), 0u);
}

TEST_F(ProcessTest, EndedWorkersLeaveTheirProcess) {
  std::size_t threads_seen = 0;
  add_program(u"reporter", [&](const std::u16string&) {
    // Fifty rounds of 5 seconds take 250 seconds of device time, within the 5 minutes advanced
    // below. At the end the process may list only its main thread.
    for (int i = 0; i < 50; ++i) {
      HANDLE h = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
      WaitForSingleObject(h, INFINITE);
      CloseHandle(h);
      Sleep(5000);
    }
    threads_seen = kp::kernel::current_process()->threads().size();
    return 0;
  });
  start(u"reporter");
  kernel().scheduler().advance(std::chrono::minutes(5));
  EXPECT_EQ(threads_seen, 1u);
}

// A bare name goes to \Windows, and .exe is added when the last part of the path has no extension.
// The dot in "My.Folder" belongs to a folder and does not count.
TEST(ProgramPath, DeviceRulesForProgramNames) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"Calc", u"\\Windows\\Calc.exe"},
      {u"pword.exe", u"\\Windows\\pword.exe"},
      {u"\\Storage Card\\kvo\\Kestrum.exe", u"\\Storage Card\\kvo\\Kestrum.exe"},
      {u"\\Windows\\ctlpnl", u"\\Windows\\ctlpnl.exe"},
      {u"\\Storage Card\\2577\\autorun.exe", u"\\Storage Card\\2577\\autorun.exe"},
      {u"\\My.Folder\\prog", u"\\My.Folder\\prog.exe"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kp::kernel::Kernel::resolve_program_path(c.in), c.out) << kp::text::to_utf8(c.in);
}

TEST_F(ProcessTest, RomLibrariesAndTheirExports) {
  // Static, so the exported lambda can stay without captures and convert to a function pointer.
  static int calls = 0;
  kernel().add_rom_library(u"coredll.dll", {{u"UnregisterFunc1", reinterpret_cast<FARPROC>(+[] { ++calls; })}});
  // Starts as 1, like the unknown module below, so a null afterwards must come from the failed
  // call.
  FARPROC found = nullptr, missing = reinterpret_cast<FARPROC>(1);
  DWORD missing_error = 0, unknown_lib_error = 0;
  HMODULE unknown = reinterpret_cast<HMODULE>(1);
  add_program(u"loader", [&](const std::u16string&) {
    // The library was added as "coredll.dll"; the folder and the capitals must not keep it from
    // being found.
    HMODULE core = LoadLibraryW(u"\\Windows\\COREDLL.DLL");
    found = GetProcAddressW(core, u"UnregisterFunc1");
    missing = GetProcAddressW(core, u"NoSuchFunction");
    missing_error = GetLastError();
    unknown = LoadLibraryW(u"nothere.dll");
    unknown_lib_error = GetLastError();
    FreeLibrary(core);
    return 0;
  });
  start(u"loader");
  idle();
  ASSERT_NE(found, nullptr);
  found();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(missing_error, static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(unknown, nullptr);
  EXPECT_EQ(unknown_lib_error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
