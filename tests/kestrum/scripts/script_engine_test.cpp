// "Run Scripts" on the device: script.ini's lines run one after the other,
// each failing line with its message, which waits for OK.
#include <gtest/gtest.h>

#include <chrono>

#include "common/config_record.h"
#include "resources/resource_ids.h"
#include "admin/gate_fixture.h"
#include "supervision/shell_notification.h"

using namespace std::chrono_literals;

namespace {

class ScriptTest : public ktest::GateFixture {
 protected:
  const std::u16string script = root + u"\\kvo\\script.ini";
  int toolRuns = 0;

  void SetUp() override {
    GateFixture::SetUp();
    add_program(u"tool", [this](const std::u16string&) {
      ++toolRuns;
      return 0;
    });
    // Scripts without the password, for the engine's own tests.
    configure([](ConfigRecord& record) { record.lockRunScripts = 0; });
    // Started last, so that this shell comes up with the lock already off in its record.
    start_shell();
  }

  // Runs the command and answers every message it shows, in order.
  std::vector<std::u16string> run_scripts() {
    post(launcher(), WM_COMMAND, ID_RUN_SCRIPTS, 0);
    // One second of device time lets the run reach its first message or, without a failure, its
    // end.
    advance(1s);
    std::vector<std::u16string> shown;
    // The run stands still at a message, so tapping OK and letting the device idle brings up the
    // next one or ends the run. The guard stops after 20 boxes: a box that does not close gives a
    // failed comparison instead of an endless loop.
    for (int guard = 0; guard < 20; ++guard) {
      std::u16string text;
      const HWND box = message_box(text);
      if (!box) break;
      shown.push_back(text);
      outside([&] { device().user().tap(device().user().control(box, IDOK)); });
      idle();
    }
    return shown;
  }
  bool exists(const std::u16string& path) { return get(path).has_value(); }
  // The device's own message of a document or program the shell could not
  // open, answered; false when it shows none.
  bool answer_device_message() {
    HWND shown = nullptr;
    // A window that exists but is hidden counts as no message. The visible one gets the Return
    // key, so that it does not stay open into the next case.
    outside([&] { shown = device().shell().error_window(); });
    const auto window = info(shown);
    if (!window || !window->visible) return false;
    post(shown, WM_KEYDOWN, VK_RETURN, 0);
    return true;
  }
};

TEST_F(ScriptTest, ScriptsRunLineByLine) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::u16string, std::string>> files;  // placed before the run
    std::string script;
    std::vector<std::u16string> messages;
    int runs;  // starts of \Windows\tool.exe
    std::vector<std::u16string> present, absent;
    bool deviceMessage = false;  // the device's own, of a file the shell cannot open
  };
  const std::vector<Case> cases = {
      {"the examples of the manual",
       {{u"\\My Documents\\old.txt", "old"}, {u"\\Storage Card\\data.db", "data"}},
       "RUN,tool.exe,\\Windows\\\r\nDEL,old.txt,\\My Documents\\\r\n"
       "COPY,data.db,\\Storage Card\\,data.db,\\My Documents\\\r\n",
       {},
       1,
       {u"\\My Documents\\data.db"},
       {u"\\My Documents\\old.txt"}},
      {"lower-case, padded commands, a folder without subfolders, a last line without a break",
       {{u"\\Temp\\a.txt", "a"}, {u"\\Temp\\b.txt", "b"}},
       " del , a.txt , \\Temp\\ \r\n  copy ,b.txt, \\Temp\\ , c.txt , \\Temp\\ ",
       {},
       0,
       {u"\\Temp\\c.txt"},
       {u"\\Temp\\a.txt"}},
      {"programs written .EXE go through the shell, which tells of its own failures",
       {},
       "RUN,TOOL.EXE,\\Windows\\\r\nRUN,MISSING.EXE,\\Windows\\\r\n",
       {},
       1,
       {},
       {},
       true},
      {"failures, each with its message",
       {{u"\\Storage Card\\data.db", "data"}},
       "RUN,missing.exe,\\Windows\\\r\nDEL,none.txt,\\Temp\\\r\nCOPY,x.db,\\No Such\\,x.db,\\Temp\\\r\n"
       "COPY,data.db,\\Storage Card\\,\\Temp\\\r\nRUN,tool.exe,\\Windows\\\r\n",
       {u"Can't run \\Windows\\missing.exe", u"Cannot Del:\\Temp\\none.txt", u"Could Not Copy: x.db",
        u"Could Not Copy: \\Storage Card\\data.db"},
       1,
       {},
       {}},
      {"an empty script", {}, "", {}, 0, {}, {}},
      {"lines the engine ignores",
       {{u"\\Temp\\e.txt", "e"}},
       "DEL,e.txt\r\nnotes for the administrator\r\nREM see, the manual, page 3\r\nMOVE,e.txt,\\Temp\\\r\n",
       {},
       0,
       {u"\\Temp\\e.txt"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [path, bytes] : c.files) put(path, bytes);
    // Replaced under the running shell, so the engine has to read the file again for each run.
    put(script, c.script);
    // The shell, the files and this counter carry over from case to case; the count must start
    // from zero to be compared with runs.
    toolRuns = 0;
    EXPECT_EQ(run_scripts(), c.messages);
    EXPECT_EQ(toolRuns, c.runs);
    for (const auto& path : c.present) EXPECT_TRUE(exists(path)) << kp::text::to_utf8(path);
    for (const auto& path : c.absent) EXPECT_FALSE(exists(path)) << kp::text::to_utf8(path);
    EXPECT_EQ(answer_device_message(), c.deviceMessage);
  }
  // The second case copied b.txt to c.txt and the first copied data.db from the storage card. No
  // later case changes the copies, so their contents can be checked after the loop.
  EXPECT_EQ(get(u"\\Temp\\c.txt"), "b");
  EXPECT_EQ(get(u"\\My Documents\\data.db"), "data");
}

// The first line fails and opens a message, the second deletes later.txt, so that file shows
// whether the engine has moved on.
TEST_F(ScriptTest, EachFailingLineWaitsForItsOk) {
  put(u"\\Temp\\later.txt", "x");
  put(script, "DEL,none.txt,\\Temp\\\r\nDEL,later.txt,\\Temp\\\r\n");
  post(launcher(), WM_COMMAND, ID_RUN_SCRIPTS, 0);
  advance(1s);
  std::u16string text;
  const HWND box = message_box(text);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(text, u"Cannot Del:\\Temp\\none.txt");
  advance(5s);
  EXPECT_TRUE(exists(u"\\Temp\\later.txt")) << "the next line waits";
  outside([&] { device().user().tap(device().user().control(box, IDOK)); });
  idle();
  EXPECT_FALSE(exists(u"\\Temp\\later.txt"));

  // The notice of the run, and the event.
  std::optional<kp::pocketpc::NotificationInfo> notice;
  // Takes the first notification with the shell's id; it is still listed after the last script
  // line has run.
  outside([&] {
    for (const auto& n : device().shell().notifications().list())
      if (n.id == kShellNotificationId && !notice) notice = n;
  });
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->title, u"ScriptEngine...");
  EXPECT_EQ(notice->text, u"Please wait. Kestrum is running Scripts...");
  const auto lines = log_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("\"Option Configuration\""), std::string::npos) << lines.back();
}

// No script.ini is written here, so the run ends in this single message, yet the event still goes
// to the log.
TEST_F(ScriptTest, WithoutAScriptTheAdministratorIsTold) {
  EXPECT_EQ(run_scripts(), std::vector<std::u16string>{u"Script File not Present"});
  const auto lines = log_lines();
  EXPECT_NE(lines.back().find("\"Option Configuration\""), std::string::npos) << "logged all the same";
}

}  // namespace
