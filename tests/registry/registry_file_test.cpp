/*
 * Checks the registry's text file from both ends: what gets written to it, and what is accepted or
 * refused when it is loaded. Tests change values through reg() or the program calls, then restart
 * the registry so that later reads come from the file. Others put their own text in the file,
 * block its writes, or kill a separate writer process in the middle of its work. The last tests
 * cover the path and value text taken from the console, which shares the root names and value
 * types.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "registry/key_path.h"
#include "registry/rom_defaults.h"
#include "registry_fixture.h"

// POSIX leaves it to the program to declare this. posix_spawn needs it to give the writer the same
// environment as the test.
extern char** environ;

namespace {

using kp::registry::RegistryFile;

class RegistryFileTest : public ktest::RegistryFixture {
 protected:
  void write_file(const std::string& content) {
    // The live registry goes first, so it isn't working over a file replaced beneath it. Nothing
    // is loaded until start_registry() is called.
    registry_.reset();
    std::ofstream(registry_file(), std::ios::binary) << content;
  }
  std::string file_text() {
    std::ifstream in(registry_file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(RegistryFileTest, AFreshImageStartsFromTheRomDefaultsAndWritesThemOut) {
  EXPECT_EQ(reg().dword(u"HKLM\\Comm", u"BootCount"), 0u) << "the first boot makes it 1";
  struct Association {
    const char16_t* extension;
    const char16_t* command;
  };
  for (const Association& a : std::initializer_list<Association>{
           {u".txt", u"\\Windows\\pword.exe %1"},
           {u".htm", u"\\Windows\\iexplore.exe %1"},
           {u".html", u"\\Windows\\iexplore.exe %1"},
           {u".cab", u"\\Windows\\wceload.exe \"%1\""},
       }) {
    SCOPED_TRACE(kp::text::to_utf8(a.extension));
    // The lookup takes two steps: the extension's default value names a class, and the class holds
    // the command. So .txt gives txtfile, and txtfile\shell\open\Command gives the pword line.
    const auto id = reg().string(std::u16string(u"HKCR\\") + a.extension, u"");
    ASSERT_TRUE(id);
    EXPECT_EQ(reg().string(u"HKCR\\" + *id + u"\\shell\\open\\Command", u""), a.command);
  }
  EXPECT_TRUE(reg().values(u"HKLM\\Software\\Apps"));
  // The test has only read so far, so whatever the file contains was saved by the start itself.
  const auto text = file_text();
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Comm]"), std::string::npos);
  EXPECT_NE(text.find("\"BootCount\"=dword:00000000"), std::string::npos);
}

TEST_F(RegistryFileTest, HardResetRestoresTheRomDefaultsAndForgetsEverythingElse) {
  // One changed number, one changed text and one added key: the reset must put back the first two
  // and remove the third.
  outside([&] {
    reg().set_dword(u"HKLM\\Comm", u"BootCount", 7);
    reg().set_string(u"HKCR\\.txt", u"", u"otherfile");
    reg().set_dword(u"HKLM\\Software\\Apps\\Reader", u"Instl", 1);
  });
  HKEY open = create(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Reader");
  outside([&] { reg().reset_to_defaults(); });
  // Restarting after the reset makes the checks below read the saved file and not just the state
  // in memory.
  restart_registry();
  EXPECT_EQ(reg().dword(u"HKLM\\Comm", u"BootCount"), 0u);
  EXPECT_EQ(reg().string(u"HKCR\\.txt", u""), u"txtfile");
  EXPECT_FALSE(reg().values(u"HKLM\\Software\\Apps\\Reader"));
  EXPECT_EQ(set(open, u"Instl", REG_DWORD, dword(1)), ERROR_KEY_DELETED) << "a handle from before the reset";
  for (const auto& rv : kp::registry::rom_defaults()) {
    SCOPED_TRACE(kp::text::to_utf8(rv.key));
    ASSERT_TRUE(reg().values(rv.key));
    // A default without a name stands for the key alone, so there is no value type to compare.
    if (rv.name) {
      EXPECT_EQ(reg().value(rv.key, rv.name)->type, rv.type);
    }
  }
}

TEST_F(RegistryFileTest, KeysAndValuesWithAwkwardNamesSurviveARestart) {
  // These names use characters that mean something in the file: brackets around keys, quotes,
  // backslashes, semicolons, line breaks. A value really called @ must stay apart from the default
  // value, which the file writes as a bare @. Half a surrogate pair must survive as well, though
  // it isn't valid Unicode text.
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"HKCU\\Brackets ]\\[x]", u"name with \"quotes\""},
      {u"HKCU\\ spaces \\tail ", u"back\\slash"},
      {u"HKCU\\Semi;colon=eq", u"@"},
      {u"HKCU\\\u00c4pfel\\\U0001F600", u"new\nline\ttab\x0001"},
      {u"HKU\\Empty", u"\xDC00lone"},
  };
  outside([&] {
    for (const auto& [key, name] : cases) ASSERT_EQ(reg().set_string(key, name, name + u" data"), ERROR_SUCCESS);
    // Creates the parent only on the way to the key below, so the restart also has to bring back a
    // key that has no values.
    reg().set(u"HKU\\Only a key\\below", kp::registry::Value{u"x", REG_NONE, {}});
  });
  restart_registry();
  for (const auto& [key, name] : cases) {
    SCOPED_TRACE(kp::text::to_utf8(key));
    EXPECT_EQ(reg().string(key, name), name + u" data");
    // Lookups ignore case, so the name is compared exactly here as well.
    EXPECT_EQ(reg().values(key)->front().name, name);
  }
  EXPECT_TRUE(reg().values(u"HKU\\Only a key"));
}

TEST_F(RegistryFileTest, AFileThatDoesNotParseIsReportedWithItsLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"x\"=dword:1\n", ":1: a value before the first [key]"},
      {"[HKEY_NOWHERE\\x]\n", ":1: not a key of the registry"},
      {"[HKLM\\a\\\\b]\n", ":1: not a key of the registry"},
      {"[HKLM]\n\"x\"=dword:12\n", ":2: expected 8 hex digits"},
      {"[HKLM]\n\"x\"=hex:1,02\n", ":2: bad hex digits"},
      {"[HKLM]\n; note\n\"x\"=\"open\n", ":3: missing closing quote"},
      {"[HKLM]\n\"x\"=\"a\\q\"\n", ":2: unknown escape"},
      {"[HKLM]\n\"x\"=sz:abc\n", ":2: unknown value data"},
      {"[HKLM]\n\"x\"=dword:00000001 junk\n", ":2: unexpected text"},
      {"[HKLM]\n\"\"=dword:00000001\n", ":2: an empty value name is written @"},
      {"[HKLM\n", ":1: a section header ends with ']'"},
      {"[HKLM]\nBootCount=1\n", ":2: expected a quoted text"},
  };
  for (const auto& [content, message] : cases) {
    SCOPED_TRACE(content);
    write_file(content);
    try {
      start_registry();
      ADD_FAILURE() << "loaded";
    } catch (const RegistryFile::Error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  // Hand edits may use Windows line endings, short root names, comments and blank lines. A dword
  // is read as hexadecimal, so 0000000a is 10, and hex(2) carries the type number, here
  // REG_EXPAND_SZ.
  write_file("; hand-written\r\n[HKLM\\Comm]\r\n\"BootCount\"=dword:0000000a\r\n@=hex(2):41,00,00,00\r\n\r\n");
  start_registry();
  EXPECT_EQ(reg().dword(u"HKLM\\Comm", u"BootCount"), 10u);
  EXPECT_EQ(reg().value(u"HKLM\\Comm", u"")->type, REG_EXPAND_SZ);
}

TEST_F(RegistryFileTest, AFailedWriteKeepsTheChangeAndFlushReportsItUntilAWriteSucceeds) {
  // A folder where the temporary file goes makes every write fail, even for root.
  const auto blocker = RegistryFile::temporary_of(registry_file());
  // The folder inside keeps the blocker from being empty, so it can't be removed or replaced as an
  // empty folder could.
  std::filesystem::create_directories(blocker / "inside");
  // Setting a value succeeds even though saving it fails. The failure shows in write_error() and
  // in the next flush, while the file keeps its earlier content.
  EXPECT_EQ(set(HKEY_LOCAL_MACHINE, u"Pending", REG_DWORD, dword(42)), ERROR_SUCCESS);
  EXPECT_TRUE(reg().write_error());
  EXPECT_EQ(reg().dword(u"HKLM", u"Pending"), 42u) << "the device still sees it";
  EXPECT_EQ(with([&] { return RegFlushKey(HKEY_LOCAL_MACHINE); }), ERROR_WRITE_FAULT);
  EXPECT_EQ(file_text().find("Pending"), std::string::npos);

  std::filesystem::remove_all(blocker);
  // Nothing is set again here: the flush itself retries the save, and the restart below proves
  // that 42 reached the file.
  EXPECT_EQ(with([&] { return RegFlushKey(HKEY_LOCAL_MACHINE); }), ERROR_SUCCESS);
  EXPECT_FALSE(reg().write_error());
  restart_registry();
  EXPECT_EQ(reg().dword(u"HKLM", u"Pending"), 42u);
}

TEST_F(RegistryFileTest, AKillAtAnyMomentLeavesAWholeFileWithEveryReportedChange) {
  for (unsigned wanted : {1u, 7u, 40u, 150u, 400u}) {
    SCOPED_TRACE(wanted);
    // A separate file for each count, so each writer starts from a fresh registry and not from
    // what the last kill left.
    const std::string file = (dir_.path() / ("killed-" + std::to_string(wanted) + ".txt")).string();
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The writer's standard output becomes the pipe, which carries one number per line for each
    // change it reports as done.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {REGISTRY_WRITER, file.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, REGISTRY_WRITER, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    // The parent's copy of the write end is closed next. Kept open, it would leave the read below
    // waiting forever if the writer died, instead of returning 0.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // Read reports until the wanted count is confirmed, then kill at once:
    // the writer is somewhere in its next write.
    std::string buffer;
    unsigned confirmed = 0;
    char chunk[256];
    while (confirmed < wanted) {
      const ssize_t n = ::read(out[0], chunk, sizeof chunk);
      ASSERT_GT(n, 0) << "the writer stopped";
      buffer.append(chunk, static_cast<std::size_t>(n));
      // A read may end in the middle of a line, so only complete lines are taken. From "6\n7\n8"
      // confirmed becomes 7 and the 8 waits for the rest of its number.
      for (std::size_t nl; (nl = buffer.find('\n')) != std::string::npos; buffer.erase(0, nl + 1))
        confirmed = static_cast<unsigned>(std::stoul(buffer.substr(0, nl)));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    // Proves that the writer was still running when the signal came; one that had already finished
    // would make the test meaningless.
    ASSERT_TRUE(WIFSIGNALED(status));

    kp::kernel::Kernel k(kp::kernel::KernelSettings{});
    kp::registry::Registry after(k, file);
    const auto counter = after.dword(u"HKLM\\Churn", u"Counter");
    ASSERT_TRUE(counter);
    // The file may be ahead of the reports, since the writer can save more before the kill
    // arrives, but it must not be behind them.
    EXPECT_GE(*counter, confirmed);
    EXPECT_EQ(after.dword(u"HKLM\\Comm", u"BootCount"), 0u) << "the rest of the file is there too";
  }
}

TEST(KeyPathTest, ConsolePathsTakeFullAndShortRootNames) {
  using kp::registry::parse_key_path;
  struct Case {
    std::u16string_view text;
    bool valid;
    std::size_t root;
    std::u16string_view sub;
  };
  // The root is a position: 0 for classes, 1 for the current user, 2 for the local machine, 3 for
  // users. The rest comes back as typed, including a trailing backslash, while an empty name in
  // the middle makes the path invalid.
  for (const Case& c : std::initializer_list<Case>{
           {u"HKLM\\Comm", true, 2, u"Comm"},
           {u"HKEY_LOCAL_MACHINE\\Comm", true, 2, u"Comm"},
           {u"hkey_classes_root\\.txt", true, 0, u".txt"},
           {u"HKCU", true, 1, u""},
           {u"HKU\\A\\B\\", true, 3, u"A\\B\\"},
           {u"HKLM\\", true, 2, u""},
           {u"HKXX\\Comm", false, 0, u""},
           {u"HKLMComm", false, 0, u""},
           {u"HKLM\\A\\\\B", false, 0, u""},
           {u"", false, 0, u""},
       }) {
    SCOPED_TRACE(kp::text::to_utf8(c.text));
    const auto p = parse_key_path(c.text);
    ASSERT_EQ(p.has_value(), c.valid);
    if (!p) continue;
    EXPECT_EQ(p->root, c.root);
    EXPECT_EQ(p->sub, c.sub);
  }
}

TEST_F(RegistryFileTest, ConsoleSetsParseTheirDataAndExplainWhatTheyRefuse) {
  struct Case {
    std::string kind, data;
    bool ok;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  // A dword may be decimal or 0x hexadecimal and must fit 32 bits: 4294967295 is accepted, one
  // more is refused. Text arrives as UTF-8 and is stored as UTF-16 with a terminator.
  const std::vector<Case> cases = {
      {"dword", "17", true, REG_DWORD, dword(17)},
      {"dword", "0x11", true, REG_DWORD, dword(17)},
      {"dword", "4294967295", true, REG_DWORD, dword(0xFFFFFFFF)},
      {"dword", "4294967296", false, 0, {}},
      {"dword", "12abc", false, 0, {}},
      {"dword", "", false, 0, {}},
      {"dword", "-1", false, 0, {}},
      {"sz", "caf\xc3\xa9", true, REG_SZ, sz(u"caf\u00e9")},
      {"sz", "", true, REG_SZ, sz(u"")},
      {"qword", "1", false, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.data);
    std::optional<std::string> error;
    outside([&] {
      // Each case starts from an empty REG_NONE value. A refused set must leave that in place, and
      // an accepted one can't pass on data left by the case before.
      reg().set(u"HKLM\\Console", kp::registry::Value{u"V", REG_NONE, {}});
      error = reg().set_from_text(u"HKEY_LOCAL_MACHINE\\Console", u"V", c.kind, c.data);
    });
    EXPECT_EQ(!error, c.ok) << error.value_or("");
    const auto v = reg().value(u"HKLM\\Console", u"V");
    EXPECT_EQ(v->type, c.ok ? c.type : REG_NONE);
    if (c.ok) {
      EXPECT_EQ(v->data, c.bytes);
    }
  }
  std::optional<std::string> error;
  outside([&] { error = reg().set_from_text(u"HKQQ\\x", u"V", "dword", "1"); });
  EXPECT_TRUE(error);
}

}  // namespace
