// A running program's file is locked: it cannot be overwritten, deleted or
// renamed until the process ends, and a replaced file runs its new code.
#include <gtest/gtest.h>

#include "storage_test_util.h"

using storage_test::Outcome;

namespace {

// Runs small probe programs whose two builds differ in the version line they add to a host file.
// That report is how a test knows which code really ran, and the lock is tested by file calls made
// while a probe is alive.
class ModuleLockTest : public storage_test::StorageTest {
 protected:
  std::string report_file() { return (dir_.path() / "version.log").string(); }
  // The argument is a host path, handed to a device program as UTF-16 text.
  std::u16string version_args() { return kp::text::from_utf8("version " + report_file()); }
  void push(const std::string& module, const std::u16string& device_path) {
    outside([&] { ASSERT_EQ(storage().push(ktest::built_module(module), device_path), 0u); });
  }
};

TEST_F(ModuleLockTest, ACopyOverARunningModuleFailsUntilItEndsThenTheNewCodeRuns) {
  push("probe_v1.exe", u"\\kvo\\Probe.exe");
  push("probe_v2.exe", u"\\kvo\\update\\Probe.exe");
  auto first = start(u"\\kvo\\Probe.exe", version_args()).process;
  ASSERT_TRUE(first);
  // Lets the probe run until it has written its line. It stays alive after that, which the refused
  // copy below depends on.
  idle();
  EXPECT_EQ(host_read(report_file()), "version 1\n");

  // The target is spelled in another case, so the lock has to match names without case. FALSE
  // allows overwriting, so the refusal can't come from the file merely being there.
  const Outcome blocked = run([] { return CopyFileW(u"\\kvo\\update\\Probe.exe", u"\\KVO\\probe.exe", FALSE); });
  EXPECT_FALSE(blocked.ok);
  EXPECT_EQ(blocked.error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  // The lock goes with the process; the idle after it comes before the copy is tried again.
  outside([&] { kernel().terminate_process(*first, 0); });
  idle();
  const Outcome copied = run([] { return CopyFileW(u"\\kvo\\update\\Probe.exe", u"\\kvo\\Probe.exe", FALSE); });
  EXPECT_TRUE(copied.ok) << copied.error;
  auto second = start(u"\\kvo\\Probe.exe", version_args()).process;
  ASSERT_TRUE(second);
  idle();
  // The report is appended to, so both lines are there. A second "version 1" would mean that the
  // old code was started from the new file.
  EXPECT_EQ(host_read(report_file()), "version 1\nversion 2\n");
}

TEST_F(ModuleLockTest, ARunningModuleCannotBeChangedDeletedOrMoved) {
  push("probe_v1.exe", u"\\Storage Card\\kvo\\Kestrum.exe");
  auto p = start(u"\\Storage Card\\kvo\\Kestrum.exe", version_args()).process;
  ASSERT_TRUE(p);
  idle();
  struct Case {
    std::string what;
    std::function<BOOL()> op;
  } cases[] = {
      {"delete", [] { return DeleteFileW(u"\\Storage Card\\kvo\\kestrum.exe"); }},
      {"rename", [] { return MoveFileW(u"\\Storage Card\\kvo\\Kestrum.exe", u"\\Storage Card\\kvo\\old.exe"); }},
      {"move its folder", [] { return MoveFileW(u"\\Storage Card\\kvo", u"\\Storage Card\\kvo2"); }},
      {"copy it away",
       [] { return CopyFileW(u"\\Storage Card\\kvo\\Kestrum.exe", u"\\Storage Card\\autorun.exe", FALSE); }},
      {"open it for writing",
       [] {
         // "r+b" neither creates nor truncates, so the open itself has to be refused. If it did
         // succeed, closing keeps the file from staying open during the checks that follow.
         FILE* f = _wfopen(u"\\Storage Card\\kvo\\Kestrum.exe", u"r+b");
         if (f) std::fclose(f);
         return f ? TRUE : FALSE;
       }},
  };
  // Each operation is refused and leaves the files as they were, so the next row can use the same
  // paths. Copying away is refused too, although it would only read the module, and so is moving
  // the folder around it.
  for (const auto& c : cases) {
    const Outcome o = run(c.op);
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.error, static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << c.what;
  }
  // Plain reading stays allowed while the program runs, unlike the copy above.
  bool readable = false;
  on_device([&] {
    FILE* f = _wfopen(u"\\Storage Card\\kvo\\Kestrum.exe", u"rb");
    readable = f != nullptr;
    if (f) std::fclose(f);
  });
  EXPECT_TRUE(readable);

  outside([&] { kernel().terminate_process(*p, 0); });
  idle();
  // The copy and the delete refused earlier now work. The copy comes first because the delete
  // takes its source away.
  EXPECT_TRUE(
      run([] { return CopyFileW(u"\\Storage Card\\kvo\\Kestrum.exe", u"\\Storage Card\\2577.exe", FALSE); }).ok);
  EXPECT_TRUE(run([] { return DeleteFileW(u"\\Storage Card\\kvo\\Kestrum.exe"); }).ok);
}

}  // namespace
