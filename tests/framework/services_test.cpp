// The framework's services: worker threads, file operations that throw,
// time values, the application object and its message boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/framework.h"
#include "controls/controls_fixture.h"

namespace {

class ServicesTest : public ctest::ControlsFixture {};

// Shared by the program and its worker. It lives in the test, so it is still there when the
// program has ended.
struct Work {
  std::vector<std::string> log;
  int priority = -1;
};

UINT worker(LPVOID p) {
  auto* w = static_cast<Work*>(p);
  // Read from inside the thread, so it is the priority the worker really runs with. The -1 it
  // starts with is none of the thread priority constants set here.
  w->priority = GetThreadPriority(GetCurrentThread());
  // The pauses fix the order of the log: "started" comes at once, "worker done" after 100
  // milliseconds and "main done" after 1000.
  Sleep(100);
  w->log.push_back("worker done");
  return 7;
}

TEST_F(ServicesTest, AWorkerThreadRunsAtItsPriorityAndCleansUpAfterItself) {
  Work work;
  add_program(u"threads", [&](const std::u16string&) {
    CWinThread* t = AfxBeginThread(worker, &work, THREAD_PRIORITY_BELOW_NORMAL);
    work.log.push_back(t ? "started" : "failed");
    // Not waited for: the program goes on and the thread ends by itself.
    Sleep(1000);
    work.log.push_back("main done");
    return 0;
  });
  start(u"threads");
  idle();
  // The sleeps follow the device's clock, so the test moves it by two seconds, past both of them.
  advance(std::chrono::seconds(2));
  idle();
  EXPECT_EQ(work.priority, THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_EQ(work.log, (std::vector<std::string>{"started", "worker done", "main done"}));
  // Without a function to run there is no thread, and null comes back.
  EXPECT_EQ(AfxBeginThread(nullptr, nullptr), nullptr);
}

// A worker that still waits when its program ends is unwound with the
// process; its thread object goes too (the leak check of the sanitizer
// preset sees it otherwise).
TEST_F(ServicesTest, AWorkerLeftWaitingIsUnwoundWhenItsProgramEnds) {
  std::vector<std::string> log;
  add_program(u"leaver", [&](const std::u16string&) {
    AfxBeginThread(
        [](LPVOID p) -> UINT {
          auto& log = *static_cast<std::vector<std::string>*>(p);
          // Sleep(INFINITE) does not return, so the line after it is not reached. The destructor
          // can add its entry only when the worker's stack is unwound.
          struct Unwound {
            std::vector<std::string>& log;
            ~Unwound() { log.push_back("worker unwound"); }
          } unwound{log};
          log.push_back("worker waiting");
          Sleep(INFINITE);
          return 0;
        },
        &log);
    // Gives the worker time to get to its endless wait before the program returns.
    Sleep(10);
    return 0;
  });
  auto started = start(u"leaver");
  idle();
  advance(std::chrono::seconds(1));
  EXPECT_TRUE(started.process->ended());
  EXPECT_EQ(log, (std::vector<std::string>{"worker waiting", "worker unwound"}));
}

TEST_F(ServicesTest, FileOperationsThrowTheCauseOfTheirFailure) {
  // Both files exist, so the rename finds its target taken. They also create the folder, which
  // makes a missing file in it differ from a missing folder.
  write(u"\\kvo\\kestrum.dat", "record");
  write(u"\\kvo\\other.dat", "other");
  struct Case {
    const char* what;
    std::function<void()> op;
    int cause;
    LONG os_error;
  };
  std::vector<std::pair<int, LONG>> seen;
  bool renamed_ok = false, removed_ok = false;
  add_program(u"files", [&](const std::u16string&) {
    const Case cases[] = {
        {"remove a missing file", [] { CFile::Remove(u"\\kvo\\missing.dat"); }, CFileException::fileNotFound,
         ERROR_FILE_NOT_FOUND},
        {"rename onto an existing file", [] { CFile::Rename(u"\\kvo\\kestrum.dat", u"\\kvo\\other.dat"); },
         CFileException::accessDenied, ERROR_ALREADY_EXISTS},
        {"remove in a missing folder", [] { CFile::Remove(u"\\nowhere\\x.dat"); }, CFileException::badPath,
         ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
      try {
        c.op();
        // An operation that does not throw is entered as -1, -1, so the entries stay in step with
        // the cases and the failure shows up in the comparison.
        seen.emplace_back(-1, -1);
      } catch (const CFileException& e) {
        seen.emplace_back(e.m_cause, e.m_lOsError);
      }
    }
    try {
      // The source still has to be there after the refused rename above, or this one would throw.
      // Each flag is set after its own step, so they tell which of the two failed.
      CFile::Rename(u"\\kvo\\kestrum.dat", u"\\kvo\\kestrum.bak");
      renamed_ok = true;
      CFile::Remove(u"\\kvo\\kestrum.bak");
      removed_ok = true;
    } catch (const CFileException&) {
    }
    return 0;
  });
  start(u"files");
  idle();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<int, LONG>{CFileException::fileNotFound, ERROR_FILE_NOT_FOUND}));
  EXPECT_EQ(seen[1].first, CFileException::accessDenied);
  EXPECT_EQ(seen[2].first, CFileException::badPath);
  EXPECT_TRUE(renamed_ok);
  EXPECT_TRUE(removed_ok);
}

TEST_F(ServicesTest, TimesFormatTheirLocalParts) {
  struct Case {
    SYSTEMTIME local;
    const char16_t* format;
    const char16_t* expected;
  };
  // The third field of SYSTEMTIME is the weekday, given as 0 each time. The names must come from
  // the date itself: 1 June 2008 was a Sunday. 2024 is a leap year, so its last day is number 366,
  // and %% gives one percent sign.
  const Case cases[] = {
      {{2004, 3, 0, 5, 7, 8, 9, 0}, u"%m/%d/%Y %H:%M:%S", u"03/05/2004 07:08:09"},
      {{2024, 12, 0, 31, 23, 59, 58, 0}, u"%d.%m.%y %j %%", u"31.12.24 366 %"},
      {{2008, 6, 0, 1, 0, 0, 0, 0}, u"%A %d %B", u"Sunday 01 June"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.expected));
    CString text;
    SYSTEMTIME back{};
    int weekday = 0;
    // Added again on each pass, because the function refers to the variables of that pass.
    add_program(u"times", [&](const std::u16string&) {
      CTime t(c.local);
      text = t.Format(c.format);
      t.GetAsSystemTime(back);
      weekday = t.GetDayOfWeek();
      return 0;
    });
    start(u"times");
    idle();
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(back.wYear, c.local.wYear);
    EXPECT_EQ(back.wDay, c.local.wDay);
    EXPECT_EQ(back.wSecond, c.local.wSecond);
    // Days count from 1 for Sunday to 7 for Saturday, so the starting 0 would fail.
    EXPECT_GE(weekday, 1);
    EXPECT_LE(weekday, 7);
  }
}

TEST_F(ServicesTest, TheCurrentTimeMovesWithTheDeviceClock) {
  std::int64_t before = 0, after = 0;
  add_program(u"clock", [&](const std::u16string&) {
    before = CTime::GetCurrentTime().GetTime();
    Sleep(61000);
    after = CTime::GetCurrentTime().GetTime();
    return 0;
  });
  start(u"clock");
  idle();
  advance(std::chrono::seconds(62));
  idle();
  // Times are in whole seconds. The program sleeps 61000 milliseconds, so the difference is
  // exactly 61; the extra second of the 62 only makes sure that it wakes.
  EXPECT_EQ(after - before, 61);
}

class CProbeApp : public CWinApp {
 public:
  // Must be set before the application runs, since InitInstance uses it without a check.
  std::vector<std::string>* log = nullptr;
  BOOL InitInstance() override {
    log->push_back(AfxGetApp() == this ? "app" : "no app");
    log->push_back(kp::text::to_utf8(AfxGetAppName()));
    log->push_back(AfxSocketInit() ? "sockets" : "no sockets");
    AfxEnableControlContainer();
    // One application object per program.
    CWinApp second;
    // The first object is still running, so a second one is turned away with -1, and the message
    // box below still works for the first.
    log->push_back(std::to_string(kp::afx::RunApplication(second, m_hInstance, u"")));
    log->push_back(std::to_string(AfxMessageBox(u"Hello", MB_YESNO | MB_ICONQUESTION)));
    // No message loop is entered, but ExitInstance is still called, and its 3 becomes the result
    // of RunApplication.
    return FALSE;
  }
  int ExitInstance() override {
    log->push_back("exit");
    return 3;
  }
};

TEST_F(ServicesTest, TheApplicationObjectRunsTheProgram) {
  std::vector<std::string> log;
  int code = -1;
  add_program(u"probe", [&](const std::u16string& cmd) {
    CProbeApp app;
    app.log = &log;
    code = kp::afx::RunApplication(app, GetModuleHandleW(nullptr), cmd.c_str());
    // Asked after RunApplication has returned, when the object no longer counts as the current
    // application.
    log.push_back(AfxGetApp() ? "still" : "gone");
    return code;
  });
  start(u"probe");
  idle();
  // The message box is captioned with the program's name.
  HWND box = window(u"probe");
  ASSERT_TRUE(box);
  EXPECT_EQ(text_of(control(box, IDNO)), u"No");
  ASSERT_TRUE(tap(control(box, IDYES)));
  // The "-1" is the refused second object and the "6" is IDYES from the message box. "exit"
  // follows because InitInstance returned FALSE.
  EXPECT_EQ(log, (std::vector<std::string>{"app", "probe", "sockets", "-1", "6", "exit", "gone"}));
  EXPECT_EQ(code, 3);
}

}  // namespace
