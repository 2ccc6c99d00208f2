// ShellExecuteEx: programs, documents by association, packages, folders,
// failures, and the document's name never becoming more than one argument.
#include <gtest/gtest.h>

#include "base/text.h"
#include "ce/kernel.h"
#include "pocketpc/shell_executor.h"
#include "shell_fixture.h"

namespace {

using kp::pocketpc::ShellExecutor;

// Runs ShellExecuteEx on the app's thread and checks what it starts, what it returns and what it
// shows on failure. SetUp registers four small programs that write their name and command line to
// started, so a launch can be judged by one string. execute() fills the structure, makes the call
// and copies the results out before the structure goes away. Further tests call the command line
// helpers of ShellExecutor directly, and make and read shortcut files.
class ShellExecuteTest : public stest::ShellFixture {
 public:
  void SetUp() override {
    ShellFixture::SetUp();
    for (const char16_t* name : {u"pword", u"wceload", u"fexplore", u"tool"}) {
      std::u16string n(name);
      // n is captured by value because the loop's string is gone when the program runs. The logged
      // line is the name, a space and the command line, so a start without arguments gives "tool "
      // with the space at the end.
      add_program(n, [this, n](const std::u16string& cmd) {
        started.push_back(kp::text::to_utf8(n) + " " + kp::text::to_utf8(cmd));
        return 3;
      });
    }
    start_app();
  }
  // What one call left behind. A handle in process is the caller's to close, as the first test
  // does on the app's thread.
  struct Result {
    BOOL ok = FALSE;
    DWORD error = 0;
    std::intptr_t inst = 0;
    HANDLE process = nullptr;
  };
  Result execute(const char16_t* file, ULONG mask = SEE_MASK_FLAG_NO_UI, const char16_t* params = nullptr,
                 const char16_t* verb = u"open", DWORD size = SHELLEXECUTEINFO_DEVICE_SIZE) {
    Result r;
    on_app([&] {
      SHELLEXECUTEINFO sei{};
      sei.cbSize = size;
      sei.fMask = mask;
      sei.lpVerb = verb;
      sei.lpFile = file;
      sei.lpParameters = params;
      sei.nShow = SW_SHOW;
      // A marker goes in first, so that an error seen afterwards must have been set by the call.
      // It is read back straight away, before another call can change it.
      SetLastError(0xDEAD);
      r.ok = ShellExecuteEx(&sei);
      r.error = GetLastError();
      r.inst = reinterpret_cast<std::intptr_t>(sei.hInstApp);
      r.process = sei.hProcess;
    });
    return r;
  }
  std::vector<std::string> started;
};

TEST_F(ShellExecuteTest, ATextDocumentOpensInItsProgramAsOneQuotedArgument) {
  write(u"\\My Documents\\my notes.txt", "hello");
  const auto r = execute(u"\\My Documents\\my notes.txt", SEE_MASK_NOCLOSEPROCESS);
  ASSERT_TRUE(r.ok);
  // By the ShellExecute convention, values above 32 mean success and lower ones are error codes.
  EXPECT_GT(r.inst, 32);
  EXPECT_EQ(started, (std::vector<std::string>{"pword \"\\My Documents\\my notes.txt\""}));
  ASSERT_NE(r.process, nullptr);
  DWORD code = 0;
  on_app([&] {
    // The wait has to come first: the exit code is final only once the process has ended. The 3 is
    // what the programs in SetUp return.
    WaitForSingleObject(r.process, INFINITE);
    GetExitCodeProcess(r.process, &code);
    CloseHandle(r.process);
  });
  EXPECT_EQ(code, 3u);
}

TEST_F(ShellExecuteTest, WhatEachKindOfFileStarts) {
  write(u"\\Temp\\pkg.CAB", "MSCF");
  write(u"\\Temp\\page.htm", "<p>");
  outside([&] {
    auto& reg = device().registry();
    // An extension names a class, and the class holds one command for each verb. The commands
    // cover a quoted %1 with text after it, no %1 at all, and a bare %1.
    reg.set_string(u"HKCR\\.dat", u"", u"datfile");
    reg.set_string(u"HKCR\\datfile\\shell\\open\\command", u"", u"\\Windows\\tool.exe -open \"%1\" -ro");
    reg.set_string(u"HKCR\\.log", u"", u"logfile");
    reg.set_string(u"HKCR\\logfile\\shell\\open\\command", u"", u"\\Windows\\tool.exe");
    reg.set_string(u"HKCR\\logfile\\shell\\print\\command", u"", u"\\Windows\\tool.exe /p %1");
    // Only the class gets a command here; the step from .htm to htmlfile must already be in the
    // registry.
    reg.set_string(u"HKCR\\htmlfile\\shell\\open\\command", u"", u"\"\\Windows\\tool.exe\" %1");
  });
  write(u"\\Temp\\a.dat", "1");
  write(u"\\Temp\\b.log", "2");
  struct Case {
    const char16_t* file;
    const char16_t* params;
    const char16_t* verb;
    const char* started;
  };
  // For a.dat the path goes from .dat to datfile to its open command, where %1 is filled in
  // between the quotes already there. A bare %1 gains quotes, and a command without %1 gets the
  // quoted document at its end. Packages go to wceload and folders to fexplore. Case does not
  // matter in TOOL.EXE or .CAB, and a program starts with a null verb too.
  const Case cases[] = {
      {u"\\Windows\\tool.exe", u"-x 1", u"open", "tool -x 1"},
      {u"tool", nullptr, nullptr, "tool "},
      {u"\\Windows\\TOOL.EXE", nullptr, u"open", "tool "},
      {u"\\Temp\\pkg.CAB", nullptr, u"open", "wceload \"\\Temp\\pkg.CAB\""},
      {u"\\Temp", nullptr, u"open", "fexplore \"\\Temp\""},
      {u"\\Temp\\a.dat", nullptr, u"open", "tool -open \"\\Temp\\a.dat\" -ro"},
      {u"\\Temp\\b.log", nullptr, u"open", "tool \"\\Temp\\b.log\""},
      {u"\\Temp\\b.log", nullptr, u"print", "tool /p \"\\Temp\\b.log\""},
      {u"\\Temp\\page.htm", nullptr, u"open", "tool \"\\Temp\\page.htm\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.file));
    // Each case compares the whole list, so the launch of the previous one has to go.
    started.clear();
    const auto r = execute(c.file, SEE_MASK_FLAG_NO_UI, c.params, c.verb);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(started, (std::vector<std::string>{c.started}));
  }
}

TEST_F(ShellExecuteTest, FailuresSetTheErrorAndHInstApp) {
  // The file has to exist, or the lookup would end in file not found before the missing
  // association mattered.
  write(u"\\Temp\\x.unknown", "?");
  struct Case {
    const char16_t* file;
    DWORD error;
    std::intptr_t inst;
  };
  const Case cases[] = {
      {u"\\Temp\\missing.txt", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
      {u"\\Windows\\missing.exe", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
      {u"\\Temp\\x.unknown", ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},
      {u"", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.file));
    const auto r = execute(c.file);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.inst, c.inst);
    EXPECT_EQ(r.process, nullptr);
  }
  EXPECT_TRUE(started.empty());
  // 59 is not a valid size. The last line of the test starts the same program with the full
  // sizeof, so the size alone is the reason for this failure.
  const auto small = execute(u"\\Windows\\tool.exe", SEE_MASK_FLAG_NO_UI, nullptr, u"open", 59);
  EXPECT_FALSE(small.ok);
  EXPECT_EQ(small.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(execute(u"\\Windows\\tool.exe", SEE_MASK_FLAG_NO_UI, nullptr, u"open", sizeof(SHELLEXECUTEINFO)).ok);
}

TEST_F(ShellExecuteTest, WithoutNoUiAFailureIsShownUntilDismissed) {
  execute(u"\\Temp\\missing.txt", SEE_MASK_FLAG_NO_UI);
  HWND box = nullptr;
  outside([&] { box = device().shell().error_window(); });
  EXPECT_EQ(box, nullptr);
  // A mask of 0 leaves out SEE_MASK_FLAG_NO_UI, so the failure that was silent above now opens a
  // window.
  execute(u"\\Temp\\missing.txt", 0);
  std::optional<kp::user::WindowInfo> w;
  outside([&] {
    box = device().shell().error_window();
    w = device().user().info(box);
  });
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->visible);
  EXPECT_EQ(kp::text::to_utf8(w->title), "missing.txt");
  // OK sits at the bottom centre of the box.
  tap({(w->rect.left + w->rect.right) / 2, w->rect.bottom - 19});
  // The tap may destroy the window or just hide it; either counts as dismissed.
  outside([&] { w = device().user().info(box); });
  EXPECT_FALSE(w && w->visible);
}

TEST(ShellCommands, ExpandingAndSplitting) {
  struct Case {
    const char16_t* command;
    const char16_t* document;
    const char* program;
    const char* arguments;  // null: refused
  };
  // An unquoted program path may contain blanks: "\Program Files\My App\app.exe -f %1" splits
  // after app.exe, not at the first blank. A name with no extension, such as ctlpnl, ends at the
  // blank. Quotes around the program are removed, and every %1 is replaced when there are several.
  const Case cases[] = {
      {u"\\Windows\\pword.exe %1", u"\\My Documents\\a b.txt", "\\Windows\\pword.exe", "\"\\My Documents\\a b.txt\""},
      {u"\\Windows\\pword.exe \"%1\"", u"\\a.txt", "\\Windows\\pword.exe", "\"\\a.txt\""},
      {u"\\Windows\\pword.exe", u"\\a.txt", "\\Windows\\pword.exe", "\"\\a.txt\""},
      {u"\\Program Files\\My App\\app.exe -f %1", u"\\a.txt", "\\Program Files\\My App\\app.exe", "-f \"\\a.txt\""},
      {u"\"\\Program Files\\app.exe\" %1 %1", u"\\a.txt", "\\Program Files\\app.exe", "\"\\a.txt\" \"\\a.txt\""},
      {u"ctlpnl %1", u"\\x.cpl", "ctlpnl", "\"\\x.cpl\""},
      // A name that tries to close the quotes and add an argument of its own.
      {u"\\Windows\\pword.exe %1", u"\\a\" -evil \".txt", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.command));
    auto line = ShellExecutor::expand_command(c.command, c.document);
    // A refused command gives no line to split, so the loop moves on before it is dereferenced.
    if (!c.arguments) {
      EXPECT_FALSE(line);
      continue;
    }
    ASSERT_TRUE(line);
    auto [program, arguments] = ShellExecutor::split_program(*line);
    EXPECT_EQ(kp::text::to_utf8(program), c.program);
    EXPECT_EQ(kp::text::to_utf8(arguments), c.arguments);
  }
}

}  // namespace

namespace {

TEST_F(ShellExecuteTest, ShortcutsMadeAndReadBack) {
  // Each flag starts as the opposite of what is expected, so a call that never ran fails the test.
  BOOL made = FALSE, again = TRUE, read = FALSE, small = TRUE, plain = FALSE;
  WCHAR target[MAX_PATH] = {};
  WCHAR tiny[8] = {};
  WCHAR plain_target[MAX_PATH] = {};
  on_app([&] {
    WCHAR path[] = u"\\Windows\\Tool.lnk";
    WCHAR with_args[] = u"\"\\Program Files\\My Tool\\tool.exe\" -x";
    made = SHCreateShortcut(path, with_args);
    again = SHCreateShortcut(path, with_args);
    read = SHGetShortcutTarget(path, target, MAX_PATH);
    // The target has 36 characters, far more than a buffer of 8 can take, and the call fails
    // rather than report a shortened target.
    small = SHGetShortcutTarget(path, tiny, 8);
    WCHAR plain_path[] = u"\\Windows\\Plain.lnk";
    WCHAR blank_path[] = u"\\Program Files\\My Tool\\tool.exe";
    SHCreateShortcut(plain_path, blank_path);
    plain = SHGetShortcutTarget(plain_path, plain_target, MAX_PATH);
  });
  EXPECT_TRUE(made);
  EXPECT_FALSE(again);  // it exists already
  ASSERT_TRUE(read);
  EXPECT_EQ(kp::text::to_utf8(target), "\"\\Program Files\\My Tool\\tool.exe\" -x");
  EXPECT_FALSE(small);
  ASSERT_TRUE(plain);
  // This path went in without quotes and comes back with them, because it contains blanks.
  EXPECT_EQ(kp::text::to_utf8(plain_target), "\"\\Program Files\\My Tool\\tool.exe\"");
  std::optional<std::string> bytes;
  outside([&] { bytes = device().storage().read_file(u"\\Windows\\Tool.lnk"); });
  ASSERT_TRUE(bytes);
  // The file holds the length of the target, a # and the target itself: 31 characters of path, 2
  // quotes and 3 for " -x" make 36.
  EXPECT_EQ(*bytes, "36#\"\\Program Files\\My Tool\\tool.exe\" -x");
}

}  // namespace
