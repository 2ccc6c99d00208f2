// Updates as a synchronisation brings them: files pushed into the drop
// folder, the countdown, the soft reset, the installation after it, and the
// update's end; with an update key, only signed updates.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "common/config_record.h"
#include "common/device_fixture.h"
#include "common/reset_block.h"
#include "common/update_signature.h"
#include "net/network.h"
#include "rom/installer/cabinet.h"
#include "supervision/shell_notification.h"

using namespace std::chrono_literals;

namespace {

// Holds a device with an installation already in use, whose shell is running when a test body
// begins. Tests push files, let simulated time pass with advance(), and judge the result by what
// is left on the device: files, registry values, log lines, and the boot count as the sign of a
// reset. Derived fixtures change the set-up through configure() and before_start().
class UpdateTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string shellPath = root + u"\\kvo\\Kestrum.exe";
  const std::u16string barPath = root + u"\\kvo\\Taskrail.exe";
  const std::u16string staging = root + u"\\kvo\\update\\";
  const std::u16string drop = u"\\My Documents\\update\\";
  // The update's version of the bar. Tests tell a swapped bar from the old one by comparing the
  // file at barPath with these bytes.
  std::string newBar;
  std::string cab;

  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    install_module("Kestrum.exe", shellPath);
    install_module("Taskrail.exe", barPath);
    put(root + u"\\2577\\autorun.exe", get(shellPath).value());
    // The bar of the update: the same program, but not the same file.
    newBar = get(barPath).value() + std::string("\0update 2", 9);
    const std::vector<std::pair<std::string, std::string>> package = {{"reader.exe", "reader"}};
    // The cabinet holds one file, reader.exe. The tests expect it under \Program Files\Reader, a
    // folder named after the pushed Reader.CAB and not after anything inside it.
    cab = kp::rom::make_cabinet(package);
    ConfigRecord record;
    // Runs before the record is encoded and written, so a change made in the override is in the
    // file when the shell first starts.
    configure(record);
    put_bytes(root + u"\\kvo\\kestrum.dat", record.Encode());
    ResetBlock block;
    block.lastTime = {2025, 12, 1, 21, 8, 0, 0, 0};
    block.bootCount = 7;
    put_bytes(root + u"\\2577\\AUTORUN.DLL", block.Encode());
    outside([&] { device().storage().make_directories(u"\\Windows\\StartUp"); });
    put(u"\\Windows\\StartUp\\Kestrum.lnk", "31#\"\\Storage Card\\kvo\\Kestrum.exe\"");
    // The shell starts from its shortcut at boot and finds itself listed.
    list_for_start_up(shellPath);
    device().boot();
    idle();
    // Set after the boot and before the shell starts, so that the shell finds the same 7 here as
    // in the reset block written above.
    ASSERT_EQ(with([&] { return reg().set_dword(u"HKLM\\Comm", u"BootCount", 7); }), ERROR_SUCCESS);
    before_start();
    auto started = start(shellPath);
    ASSERT_TRUE(started.process) << started.detail;
    advance(2s);
  }

  // Hooks for derived fixtures: configure() edits the record before it is stored, before_start()
  // prepares the device once it has booted but while the shell is not yet running.
  virtual void configure(ConfigRecord&) {}
  virtual void before_start() {}

  // The tests' measure of a reset: they read it before and after a stretch of time and compare. A
  // missing value reads as 0.
  DWORD boots() { return with([&] { return reg().dword(u"HKLM\\Comm", u"BootCount"); }).value_or(0); }

  // As the synchronisation leaves a file: pushed from the computer.
  void push(const std::u16string& devicePath, const std::string& bytes) {
    // The counter gives each push a host file of its own, pushed1, pushed2 and so on, so pushing
    // the same device path twice does not reuse the source file.
    const auto host = dir_.path() / ("pushed" + std::to_string(++pushes_));
    // The stream is a temporary, closed at the end of this statement, so the bytes are on the
    // host's disk before push() reads them.
    std::ofstream(host, std::ios::binary) << bytes;
    // A failed ASSERT inside the lambda leaves just the lambda. The test is marked as failed, but
    // push() carries on with idle().
    outside([&] { ASSERT_EQ(device().storage().push(host, devicePath), 0u) << kp::text::to_utf8(devicePath); });
    // Lets the device react before returning, since tests look at the notification and the staging
    // folder straight after a push.
    idle();
  }
  // Pushes the list last, when the files it may name have already arrived. A signature or a new
  // shell is not part of this set, so tests that need one push it themselves beforehand.
  void push_update(const std::string& list) {
    push(drop + u"app.exe", "app 2");
    push(drop + u"Taskrail.exe", newBar);
    push(drop + u"Reader.CAB", cab);
    push(drop + u"update.ini", list);
  }
  // The shell's notification, when it has one.
  std::optional<kp::pocketpc::NotificationInfo> notification() {
    // Filled inside outside() but returned after it, so it holds a copy of the entry and not a
    // reference into the device's list. The first entry with the shell's id is taken.
    std::optional<kp::pocketpc::NotificationInfo> found;
    outside([&] {
      for (const auto& n : device().shell().notifications().list())
        if (n.id == kShellNotificationId && !found) found = n;
    });
    return found;
  }
  bool press(WORD command) {
    bool pressed = false;
    outside([&] {
      pressed = device().shell().notifications().press(kShellNotificationClass, kShellNotificationId, command);
    });
    // Runs what the button set off, so that the caller sees its effect. The result tells whether
    // the press was accepted, not what it led to.
    idle();
    return pressed;
  }
  // Matches on the end of a line, so callers need not know what stands before the text they look
  // for. A missing log gives no lines.
  std::vector<std::string> log_lines_ending(const std::string& text) {
    std::vector<std::string> lines;
    const std::string log = get(root + u"\\kvo\\kestrum.log").value_or("");
    for (std::size_t from = 0; from < log.size();) {
      auto end = log.find("\r\n", from);
      // A last line without a line break runs to the end of the log; from then lies past the end
      // and the loop stops.
      if (end == std::string::npos) end = log.size();
      const std::string line = log.substr(from, end - from);
      // The length is compared first because the subtraction is unsigned: for a line shorter than
      // the text it would wrap round to a huge position.
      if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
        lines.push_back(line);
      from = end + 2;
    }
    return lines;
  }
  // Names of the files waiting in the staging folder, without subfolders. The tests take an empty
  // result as the sign that the update has ended.
  std::vector<std::u16string> staged() {
    std::vector<WIN32_FIND_DATAW> found;
    outside([&] { device().storage().list(staging + u"*.*", found); });
    std::vector<std::u16string> names;
    for (const auto& f : found)
      if (!(f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(f.cFileName);
    return names;
  }
  // Advances until the device has booted `count` more times, at most `limit`.
  bool resets_within(std::chrono::seconds limit, DWORD count = 1) {
    const DWORD from = boots();
    // Looks every 5 s, so on success up to 5 s may have passed since the reset, and a limit is in
    // effect rounded up to a multiple of 5. A false result has used up the whole limit.
    for (std::chrono::seconds t{0}; t < limit; t += 5s) {
      advance(5s);
      if (boots() >= from + count) return true;
    }
    return false;
  }
  void calculator_in_front() {
    // Starts the calculator only when it has no window, as after a reset. When it is already
    // running, the call checks that it is still in front and does nothing to bring it there.
    if (!find(u"", u"Calculator")) start(u"\\Windows\\calc.exe");
    advance(1s);
    const HWND calc = find(u"", u"Calculator");
    ASSERT_NE(calc, nullptr);
    ASSERT_EQ(foreground(), calc);
  }
  // An update that arrives and is installed while the user works in a
  // program all the while, back in it as soon as the launcher is up after
  // each reset: the heartbeat, which swaps the bar only with the launcher in
  // front, never gets its turn, and at each start-up the bar, just started,
  // holds its file.
  void update_behind_a_program(const std::string& list) {
    calculator_in_front();
    push_update(list);
    // Checks that the arriving files and their notification have not taken the foreground, as the
    // launcher in front would let the heartbeat swap the bar too early.
    calculator_in_front();
    ASSERT_TRUE(resets_within(200s)) << "the reset for the update";
    calculator_in_front();
    advance(40s);
    EXPECT_EQ(get(u"\\Program Files\\App\\app.exe"), "app 2");
    ASSERT_TRUE(resets_within(200s)) << "the one more reset after the installation";
    calculator_in_front();
    advance(60s);
    // Compared inside EXPECT_TRUE instead of with EXPECT_EQ, so that a failure does not print two
    // whole program files. An absent file compares as unequal.
    EXPECT_TRUE(get(staging + u"Taskrail.exe") == newBar) << "no moment to swap it in yet";
    EXPECT_FALSE(get(barPath) == newBar);
  }
  // The waiting bar goes in at the first heartbeat with the launcher in
  // front, and the update ends without a further reset.
  void expect_the_bar_swapped_in_back_at_the_launcher() {
    // Read before the calculator is closed, so that the comparison further down also covers a
    // reset caused by the swap itself.
    const DWORD before = boots();
    const HWND calc = find(u"", u"Calculator");
    outside([&] { device().user().post(calc, WM_CLOSE, 0, 0); });
    // Closing the calculator brings the launcher to the front; the 5 s leave room for the
    // heartbeat that then swaps the bar.
    advance(5s);
    EXPECT_EQ(foreground(), find(u"", u"Kestrum"));
    EXPECT_TRUE(get(barPath) == newBar) << "the new bar is in place";
    advance(60s);
    EXPECT_TRUE(staged().empty()) << kp::text::to_utf8(staged().empty() ? u"" : staged()[0]);
    EXPECT_FALSE(get(root + u"\\kvo\\update.end"));
    EXPECT_EQ(boots(), before);
    expect_an_hour_without_reset();
  }
  // The device's use after the update (an hour unless told): no reset, the
  // shell in front.
  void expect_an_hour_without_reset(std::chrono::seconds use = 3600s) {
    const DWORD from = boots();
    advance(use);
    EXPECT_EQ(boots(), from);
    EXPECT_NE(find(u"", u"Kestrum"), nullptr);
  }

 private:
  int pushes_ = 0;
};

// Follows one update through all its stages with the launcher in front: the notice for each file,
// the countdown, the bar swapped before the reset, the installation after it, and one last reset
// that ends the update. The list also names unlisted.txt, which is not pushed, and the update must
// end in spite of it.
TEST_F(UpdateTest, ACompleteUpdateIsInstalledAfterTheResetAndThenEnds) {
  push(drop + u"app.exe", "app 2");
  auto shown = notification();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->title, u"Please Wait. System Updating...");
  // Named as it arrived, then as it was copied into the staging folder.
  EXPECT_NE(shown->text.find(u"\"\\Storage Card\\kvo\\update\\app.exe\"."), std::u16string::npos)
      << kp::text::to_utf8(shown->text);
  EXPECT_EQ(get(staging + u"app.exe"), "app 2") << "copied into the staging folder";
  push(drop + u"Taskrail.exe", newBar);
  push(drop + u"Reader.CAB", cab);
  push(drop + u"update.ini", "app.exe, \\Program Files\\App\\ \r\nunlisted.txt,\\Temp\\");
  EXPECT_NE(notification()->text.find(u"update.ini"), std::u16string::npos);
  EXPECT_TRUE(get(root + u"\\kvo\\update.run")) << "the update is detected";

  // The countdown, every 30 s, from 120 s after the last file.
  const DWORD before = boots();
  advance(30s);
  shown = notification();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->title, u"System Will be Soft Reset in...");
  EXPECT_NE(shown->text.find(u" Seconds To be Updated."), std::u16string::npos) << kp::text::to_utf8(shown->text);
  ASSERT_EQ(shown->buttons.size(), 2u);
  EXPECT_EQ(shown->buttons[0].label, u"Ok");
  EXPECT_EQ(shown->buttons[1].command, 11);
  // Cancel changes nothing: the countdown goes on.
  EXPECT_TRUE(press(11));
  EXPECT_TRUE(get(barPath) == newBar) << "the heartbeat has put the new bar in place";
  // With the 30 s above this makes 90 s since the last file, still short of 120. The 60 s allowed
  // next reach to 150 s, so the reset has to fall in between.
  advance(60s);
  EXPECT_EQ(boots(), before) << "no reset before 120 s have passed";
  ASSERT_TRUE(resets_within(60s));
  EXPECT_EQ(log_lines_ending(",\"Soft Reset:\"").size(), 1u);

  // After the restart the first update check installs it.
  advance(40s);
  EXPECT_EQ(get(u"\\Program Files\\App\\app.exe"), "app 2");
  EXPECT_EQ(log_lines_ending(",\"Update app.exe\"").size(), 1u);
  // The package has no line in update.ini; it is installed because it lies in the staging folder,
  // and its registry key takes the cabinet's name.
  EXPECT_EQ(with([&] { return reg().dword(u"HKLM\\Software\\Apps\\Reader", u"Instl"); }), 1u);
  EXPECT_EQ(get(u"\\Program Files\\Reader\\reader.exe"), "reader");
  EXPECT_TRUE(get(barPath) == newBar);
  EXPECT_FALSE(get(root + u"\\kvo\\update.run"));
  EXPECT_FALSE(get(root + u"\\kvo\\update.bot"));

  // No server hears of it: one more reset, and the update has ended.
  ASSERT_TRUE(resets_within(200s));
  advance(40s);
  EXPECT_TRUE(staged().empty()) << kp::text::to_utf8(staged().empty() ? u"" : staged()[0]);
  EXPECT_EQ(log_lines_ending(",\"Update app.exe\"").size(), 1u) << "installed once";
  expect_an_hour_without_reset();
}

// Reporting to a server on the device's network: its report after the
// installation ends the update.
class ReportedUpdateTest : public UpdateTest {
 protected:
  // Counts connections to the simulated server, whatever is sent over them.
  int reports = 0;
  void configure(ConfigRecord& record) override { record.wirelessReporting = 1; }
  void before_start() override {
    kp::net::SimEndpoint server;
    // Captures the fixture and not the local server object, so the counter stays valid after this
    // method returns.
    server.on_connect = [this](kp::net::SimPeer&) { ++reports; };
    outside([&] {
      ASSERT_TRUE(device().network().set_address(kp::net::Ipv4(192, 0, 2, 10)));
      device().network().add_sim_endpoint(kp::net::Ipv4(10, 0, 0, 0), 5000, server);
    });
  }
};

TEST_F(ReportedUpdateTest, OneReportAfterTheInstallationEndsTheUpdate) {
  push_update("app.exe,\\Program Files\\App\\\r\n");
  ASSERT_TRUE(resets_within(300s));
  // Read after the reset, so that connections made before the installation do not count as its
  // report.
  const int before = reports;
  advance(70s);
  EXPECT_EQ(get(u"\\Program Files\\App\\app.exe"), "app 2");
  EXPECT_GT(reports, before);
  EXPECT_TRUE(staged().empty()) << "the report's clean-up has removed the list";
  expect_an_hour_without_reset(600s);
}

// Neither \No Such nor the folder below it exists, and the copy fails; a single missing level
// would have been made. The failure is logged once, the rest of the update is cleared away, and
// app.exe alone stays in staging after the last reset.
TEST_F(UpdateTest, AFileThatCannotBeCopiedStaysAndTheUpdateEndsAllTheSame) {
  push_update("app.exe,\\No Such\\Folder\\\r\n");
  ASSERT_TRUE(resets_within(200s));
  advance(40s);
  EXPECT_EQ(log_lines_ending(",\"Update not copied: app.exe\"").size(), 1u);
  EXPECT_TRUE(resets_within(200s)) << "the one more reset after the installation";
  advance(40s);
  const auto left = staged();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], u"app.exe");
  expect_an_hour_without_reset();
}

TEST_F(UpdateTest, ANewBarThatWaitsInStagingIsSwappedInOnceTheLauncherIsInFront) {
  update_behind_a_program("app.exe,\\Program Files\\App\\\r\n");
  expect_the_bar_swapped_in_back_at_the_launcher();
}

// The temporary file brings up the notice but is neither staged nor counted as a list. An empty
// Update.INI in another folder and in other letter case is enough to mark an update as detected,
// so neither its place nor its content matters for that.
TEST_F(UpdateTest, TemporaryFilesAreNotTakenAndAListAnywhereCounts) {
  push(drop + u"update.ini~", "app.exe,\\Temp\\\r\n");
  ASSERT_TRUE(notification());
  EXPECT_EQ(notification()->title, u"Please Wait. System Updating...");
  EXPECT_FALSE(get(staging + u"update.ini~"));
  EXPECT_FALSE(get(root + u"\\kvo\\update.run"));
  push(u"\\Temp\\Update.INI", "");
  EXPECT_TRUE(get(root + u"\\kvo\\update.run"));
}

TEST_F(UpdateTest, OkInTheCountdownResetsAtOnce) {
  push_update("app.exe,\\Program Files\\App\\\r\n");
  const DWORD before = boots();
  // Brings up the countdown, whose Ok button is command 10. The reset must follow within 1 s,
  // where waiting would have taken until 120 s after the last file.
  advance(30s);
  ASSERT_TRUE(press(10));
  advance(1s);
  EXPECT_EQ(boots(), before + 1);
}

// Adds an update key to the running installation. The key is registered after UpdateTest::SetUp()
// has started the shell and before a test pushes anything, so these tests rely on it being read
// later than at the shell's start. The secret key stays in the fixture and is used to sign the
// manifests.
class SignedUpdateTest : public UpdateTest {
 protected:
  UpdatePublicKey publicKey{};
  UpdateSecretKey secretKey{};
  std::string newShell;

  void SetUp() override {
    UpdateTest::SetUp();
    // The count of 9 is needed because the added text begins with a NUL byte; without it the
    // string would end there and newShell would equal the installed shell.
    newShell = get(shellPath).value() + std::string("\0update 2", 9);
    ASSERT_TRUE(MakeUpdateKeyPair(publicKey, secretKey));
    const std::string hex = HexOf(publicKey.data(), publicKey.size());
    ASSERT_EQ(with([&] {
                return reg().set_string(u"HKLM\\Software\\Kestrum", u"UpdateKey", kp::text::from_utf8(hex));
              }),
              ERROR_SUCCESS);
  }
  // The name goes into the digest along with the content. Callers give it in lower case, although
  // the files are pushed as Taskrail.exe or Reader.CAB.
  static UpdateFileDigest digest(const std::string& name, const std::string& bytes) {
    CUpdateFileHasher hasher;
    hasher.Add(bytes.data(), bytes.size());
    return hasher.Finish(name);
  }
  // Signs the five files as they should arrive, the list included, so the caller must push exactly
  // the list text given here. A file that is signed but not pushed, as Kestrum.exe in one test,
  // does not get the update refused.
  std::string signature(const std::string& list) {
    return SignUpdateManifest({digest("app.exe", "app 2"), digest("taskrail.exe", newBar),
                               digest("kestrum.exe", newShell), digest("reader.cab", cab),
                               digest("update.ini", list)},
                              secretKey);
  }
  void expect_refused() {
    // Waits out the full 300 s, well past the 120 s countdown, so the checks that follow see the
    // state after a reset would have come.
    EXPECT_FALSE(resets_within(300s)) << "a refused update costs no reset";
    EXPECT_TRUE(staged().empty());
    EXPECT_FALSE(get(u"\\Program Files\\App\\app.exe"));
    EXPECT_FALSE(get(barPath) == newBar) << "the bar is not swapped";
    EXPECT_FALSE(get(shellPath) == newShell) << "nor the shell";
    EXPECT_EQ(log_lines_ending(",\"Update app.exe\"").size(), 0u);
    // The value must be missing altogether: a 0 would also fail here, since it would show that
    // something had written the key.
    EXPECT_EQ(with([&] { return reg().dword(u"HKLM\\Software\\Apps\\Reader", u"Instl"); }), std::nullopt);
  }
};

TEST_F(SignedUpdateTest, ASignedUpdateInstalls) {
  const std::string list = "app.exe,\\Program Files\\App\\\r\n";
  push(drop + u"update.sig", signature(list));
  push(drop + u"Kestrum.exe", newShell);
  push_update(list);
  // No reset is needed for the shell: it is replaced within 2 s of the list's arrival, long before
  // the countdown runs out.
  advance(2s);
  EXPECT_TRUE(get(shellPath) == newShell) << "the bar has swapped in the new shell";
  ASSERT_TRUE(resets_within(200s));
  advance(40s);
  EXPECT_EQ(get(u"\\Program Files\\App\\app.exe"), "app 2");
  EXPECT_TRUE(get(barPath) == newBar);
  EXPECT_EQ(with([&] { return reg().dword(u"HKLM\\Software\\Apps\\Reader", u"Instl"); }), 1u);
}

// The signature stays for the bar that still waits: its swap checks it.
TEST_F(SignedUpdateTest, ASignedBarThatWaitsPastTheInstallationStillGoesIn) {
  const std::string list = "app.exe,\\Program Files\\App\\\r\n";
  push(drop + u"update.sig", signature(list));
  update_behind_a_program(list);
  expect_the_bar_swapped_in_back_at_the_launcher();
}

// Only app.exe differs from what was signed, "app 3" against "app 2". The bar, the shell and the
// package match their digests and must be refused with it, and the log names the file at fault.
TEST_F(SignedUpdateTest, AChangedFileOrAMissingSignatureIsRefusedWhole) {
  const std::string list = "app.exe,\\Program Files\\App\\\r\n";
  push(drop + u"update.sig", signature(list));
  push(drop + u"app.exe", "app 3");  // one byte changed
  push(drop + u"Taskrail.exe", newBar);
  push(drop + u"Reader.CAB", cab);
  push(drop + u"Kestrum.exe", newShell);
  push(drop + u"update.ini", list);
  expect_refused();
  EXPECT_EQ(log_lines_ending(",\"Update refused: app.exe does not match its signature\"").size(), 1u);
}

// The new shell is pushed too, so that expect_refused() also shows that it is not swapped in when
// update.sig is absent.
TEST_F(SignedUpdateTest, AnUnsignedUpdateIsRefused) {
  push(drop + u"Kestrum.exe", newShell);
  push_update("app.exe,\\Program Files\\App\\\r\n");
  expect_refused();
  EXPECT_EQ(log_lines_ending(",\"Update refused: it is not signed\"").size(), 1u);
}

}  // namespace

namespace {

// The installation after the reset, from a staging folder as the reset left
// it: how update.ini's lines pick the files and their destinations.
class UpdateListTest : public UpdateTest {
 protected:
  // Writes straight into the staging folder, passing by the drop folder, the notification and the
  // countdown. The two marker files come last, when the files and the list are complete; with them
  // there, the shell's next check installs.
  void stage(const std::string& list, const std::vector<std::pair<std::u16string, std::string>>& files) {
    for (const auto& [name, bytes] : files) put(staging + name, bytes);
    put(staging + u"update.ini", list);
    put(root + u"\\kvo\\update.run", "");
    put(root + u"\\kvo\\update.bot", "");
  }
};

TEST_F(UpdateListTest, TheListsLinesPickTheFilesAndTheirFolders) {
  struct Case {
    const char* what;
    std::string list;
    std::u16string staged;           // the file in the staging folder
    std::u16string installedAt;      // where it ends up; empty: it stays staged
  };
  // The folder is put before the name as it stands, so \Temp\Pre and glued.exe give
  // \Temp\Preglued.exe. An entry with a capital matches nothing, not even a file spelt the same.
  // In the long case the reader cuts after 252 characters: the x's fill the first piece, and
  // "long.exe,\Temp\" is then read as a line of its own. Each case installs to a different path,
  // so one cannot pass on a file left by another.
  const Case cases[] = {
      {"a name and a folder, blanks around them", "  tool.exe ,  \\Temp\\  \r\n", u"tool.exe", u"\\Temp\\tool.exe"},
      {"the last line without a line break", "x,y\r\nlast.exe,\\Temp\\", u"last.exe", u"\\Temp\\last.exe"},
      {"a folder one level below an existing one is made", "deep.exe,\\Temp\\New\\\r\n", u"deep.exe",
       u"\\Temp\\New\\deep.exe"},
      {"a folder without its backslash takes the name", "glued.exe,\\Temp\\Pre\r\n", u"glued.exe",
       u"\\Temp\\Preglued.exe"},
      {"names are matched in lower case", "Upper.exe,\\Temp\\\r\n", u"Upper.exe", u""},
      {"a line without a comma", "alone.exe \\Temp\\\r\n", u"alone.exe", u""},
      {"the rest of a long line is a line of its own", std::string(252, 'x') + "long.exe,\\Temp\\\r\n",
       u"long.exe", u"\\Temp\\long.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stage(c.list, {{c.staged, "bytes"}});
    // Long enough for the running shell to make its update check, which does the installation.
    advance(31s);
    if (c.installedAt.empty()) {
      EXPECT_TRUE(get(staging + c.staged));
    } else {
      EXPECT_EQ(get(c.installedAt), "bytes");
      EXPECT_FALSE(get(staging + c.staged));
    }
    // The marker goes even when the file stayed behind: a line that picks nothing does not keep
    // the installation pending.
    EXPECT_FALSE(get(root + u"\\kvo\\update.run"));
    // Clears what this case leaves, the staged files and the end marker, so that the next one
    // starts from an empty staging folder.
    remove(staging);
    remove(root + u"\\kvo\\update.end");
    // A new shell, without this case's pending update.
    const HWND shell = find(u"", u"Kestrum");
    outside([&] { device().user().post(shell, WM_CLOSE, 0, 0); });
    // Lets the old shell handle the close before another is started.
    idle();
    start(shellPath);
    advance(1s);
  }
}

// Both cabinets hold the same bytes, so the registry mark alone makes the difference: Reader,
// marked with 1, is passed over and stays in staging, while Maps is installed. The empty list
// shows that packages need no line, and the folder and key named Maps show that the cabinet's file
// name decides both.
TEST_F(UpdateListTest, AnInstalledPackageIsNotOpenedAgain) {
  ASSERT_EQ(with([&] { return reg().set_dword(u"HKLM\\Software\\Apps\\Reader", u"Instl", 1); }), ERROR_SUCCESS);
  stage("", {{u"Reader.CAB", cab}, {u"Maps.cab", cab}});
  advance(31s);
  EXPECT_TRUE(get(staging + u"Reader.CAB")) << "the installer would have removed it";
  EXPECT_FALSE(get(u"\\Program Files\\Reader\\reader.exe"));
  EXPECT_FALSE(get(staging + u"Maps.cab"));
  EXPECT_EQ(get(u"\\Program Files\\Maps\\reader.exe"), "reader");
  EXPECT_EQ(with([&] { return reg().dword(u"HKLM\\Software\\Apps\\Maps", u"Instl"); }), 1u);
}

}  // namespace
