// Kestrum.exe checking its own installation at start-up: the storage card's
// start-up list, the question, the shortcuts, the sibling product's files and
// a prepared configuration that restarts the device.
#include <gtest/gtest.h>

#include "ce/dialogs.h"
#include "common/config_record.h"
#include "common/password_hash.h"
#include "resources/resource_ids.h"
#include "shell/launcher_fixture.h"

namespace {

class LauncherInstallationTest : public ktest::LauncherFixture {
 protected:
  const std::u16string listPath = root + u"\\2577\\AUTOUSER.DAT";
  const std::u16string dupPath = root + u"\\kvo\\kestrum.dup";
  const std::u16string shortcuts[3] = {u"\\Windows\\StartUp\\Kestrum.lnk",
                                       u"\\Windows\\Start Menu\\Programs\\Kestrum.lnk",
                                       u"\\Windows\\Start Menu\\Kestrum.lnk"};
  const std::string shellLine = "RUN \"\\Storage Card\\kvo\\Kestrum.exe\"\r\n";
  const std::string shortcut = "31#\"\\Storage Card\\kvo\\Kestrum.exe\"";

  void SetUp() override {
    LauncherFixture::SetUp();
    remove(listPath);  // a card the shell has never been installed on
  }

  HWND question() { return find(u"", u"Install Kestrum"); }
  std::u16string question_text() {
    std::u16string text;
    const HWND box = question();
    outside([&] {
      for (const auto& c : device().user().children(box))
        if (c.class_name == u"STATIC" && !c.title.empty()) text = c.title;
    });
    return text;
  }
  void answer(int button) {
    const HWND box = question();
    ASSERT_NE(box, nullptr);
    outside([&] { ASSERT_TRUE(device().user().tap(device().user().control(box, button))); });
    advance(std::chrono::seconds(1));
  }
  std::vector<std::optional<std::string>> shortcut_files() {
    std::vector<std::optional<std::string>> files;
    for (const auto& s : shortcuts) files.push_back(get(s));
    return files;
  }
  static std::string bytes_of(const ConfigRecord& record) {
    const auto bytes = record.Encode();
    return std::string(bytes.begin(), bytes.end());
  }
  ConfigRecord record_in(const std::u16string& path) {
    const std::string bytes = get(path).value_or("");
    ConfigRecord::Bytes raw{};
    EXPECT_EQ(bytes.size(), raw.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
    return ConfigRecord::Decode(raw);
  }
};

// The user's Yes adds exactly one line after the other programs' lines, even
// after a last line without a line break, and writes the three shortcuts.
TEST_F(LauncherInstallationTest, TheFirstStartAsksAndYesListsTheShellAfterTheOtherPrograms) {
  struct Case {
    const char* name;
    std::string list;
    std::string after;
  };
  const std::string others = "RUN \"\\Storage Card\\tools\\scanner.exe\"\r\nCOPY a b\r\n";
  const Case cases[] = {
      {"no list", "", ""},
      {"an empty list", "", ""},
      {"other programs", others, others},
      {"a last line without a line break", "RUN \"\\Storage Card\\tools\\scanner.exe\"",
       "RUN \"\\Storage Card\\tools\\scanner.exe\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    remove(listPath);
    for (const auto& s : shortcuts) remove(s);
    if (std::string(c.name) != "no list") put(listPath, c.list);
    auto shell = start_shell();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question_text(), u"Install Kestrum Agent");
    EXPECT_FALSE(info(window_of_class(u"HHTaskBar"))->visible) << "hidden while the question waits";
    EXPECT_FALSE(info(window_of_class(u"HHTaskBar"))->enabled);
    answer(IDYES);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(get(listPath), c.after + shellLine);
    EXPECT_EQ(shortcut_files(), std::vector<std::optional<std::string>>(3, shortcut));
    EXPECT_NE(launcher(), nullptr) << "the start-up goes on";
    close_shell(shell);
    // The next start finds the shell in the list and asks nothing.
    auto again = start_shell();
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(get(listPath), c.after + shellLine);
    close_shell(again);
  }
}

TEST_F(LauncherInstallationTest, NoInstallsNothingAndTheQuestionComesAgain) {
  put(listPath, "RUN \"\\Windows\\clock.exe\"\r\n");
  put(shortcuts[1], "kept as it is");
  auto shell = start_shell();
  answer(IDNO);
  EXPECT_EQ(get(listPath), "RUN \"\\Windows\\clock.exe\"\r\n");
  EXPECT_FALSE(get(shortcuts[0]));
  EXPECT_EQ(get(shortcuts[1]), "kept as it is");
  EXPECT_NE(launcher(), nullptr);
  close_shell(shell);
  start_shell();
  ASSERT_NE(question(), nullptr) << "asked again at the next start";
  answer(IDYES);
  EXPECT_EQ(get(listPath), "RUN \"\\Windows\\clock.exe\"\r\n" + shellLine);
  EXPECT_EQ(get(shortcuts[0]), shortcut);
  EXPECT_EQ(get(shortcuts[1]), "kept as it is") << "an existing shortcut is left whatever it holds";
  EXPECT_EQ(get(shortcuts[2]), shortcut);
}

// The first line naming either program decides: PindarSec.exe before the
// shell's own line means the sibling's files and shared state go.
TEST_F(LauncherInstallationTest, AListNamingThePindarSecFirstRemovesTheSiblingAndStartsAfresh) {
  list_for_start_up(program);
  close_shell(start_shell());  // an installation with its record and reset block
  ConfigRecord changed = record_in(recordPath);
  changed.serverPort = 7777;
  put_bytes(recordPath, changed.Encode());
  put(root + u"\\kvo\\PindarEvent.exe", "sibling");
  put(root + u"\\kvo\\PindarSec.exe", "sibling");
  put(listPath, "RUN \"\\Storage Card\\kvo\\PindarSec.exe\"\r\n" + shellLine);
  const std::string oldBlock = get(blockPath).value_or("");
  set_utc({2024, 4, 1, 1, 8, 0, 0, 0});

  start_shell();
  EXPECT_FALSE(get(root + u"\\kvo\\PindarEvent.exe"));
  EXPECT_FALSE(get(root + u"\\kvo\\PindarSec.exe"));
  EXPECT_FALSE(get(listPath)) << "the list went with the sibling";
  EXPECT_EQ(record_in(recordPath).serverPort, 5000) << "the record is new";
  ASSERT_EQ(get(blockPath).value_or("").size(), 40u);
  EXPECT_NE(get(blockPath), oldBlock) << "the reset block is new";
  ASSERT_NE(question(), nullptr);
  answer(IDYES);
  EXPECT_EQ(get(listPath), shellLine) << "a new list with the shell's line alone";
}

TEST_F(LauncherInstallationTest, TheShellsOwnLineFirstKeepsEverything) {
  const std::string list = "RUN \"\\Storage Card\\kvo\\Kestrum.exe\"\r\nRUN \"\\Storage Card\\kvo\\PindarSec.exe\"\r\n";
  put(listPath, list);
  put(root + u"\\kvo\\PindarSec.exe", "sibling");
  start_shell();
  EXPECT_EQ(question(), nullptr);
  EXPECT_EQ(get(listPath), list);
  EXPECT_EQ(get(root + u"\\kvo\\PindarSec.exe"), "sibling");
  EXPECT_EQ(shortcut_files(), std::vector<std::optional<std::string>>(3, std::nullopt))
      << "an installed shell makes no shortcuts outside a hard reset";
}

// A configuration prepared on a desktop is taken over without a question and
// the device restarts once; the shell then comes up with its slots and
// password.
TEST_F(LauncherInstallationTest, APreparedConfigurationIsTakenOverAndTheDeviceRestartsOnce) {
  // Prepared on a desktop, the password hashed as the shell keeps it.
  ConfigRecord prepared = ConfigRecord::Initial(root, HashPassword(u"4242"));
  SetText(prepared.slots[2].path, u"\\Windows\\calc.exe");
  put_bytes(dupPath, prepared.Encode());
  const DWORD bootsBefore = registry_dword(u"HKLM\\Comm", u"BootCount").value_or(0);

  start_shell();
  advance(std::chrono::seconds(2));
  EXPECT_EQ(question(), nullptr) << "no question with a prepared configuration";
  EXPECT_EQ(registry_dword(u"HKLM\\Comm", u"BootCount"), bootsBefore + 1) << "one restart";
  EXPECT_FALSE(get(dupPath));
  EXPECT_TRUE(get(recordPath) == bytes_of(prepared)) << "the prepared record, byte for byte";
  EXPECT_EQ(get(listPath), shellLine);
  EXPECT_EQ(shortcut_files(), std::vector<std::optional<std::string>>(3, shortcut));

  // Started again by its start-up shortcut after the restart.
  ASSERT_NE(launcher(), nullptr);
  EXPECT_EQ(instances(program), 1);
  const auto slot = info(control(launcher(), IDC_SLOT_BUTTONS[2]));
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->visible);
  EXPECT_EQ(slot->title, u"calc ");
  EXPECT_TRUE(PasswordMatches(u"4242", text_at(get(recordPath).value_or(""), 6388, 100)));
  advance(std::chrono::seconds(5));
  EXPECT_EQ(registry_dword(u"HKLM\\Comm", u"BootCount"), bootsBefore + 1) << "no second restart";
}

TEST_F(LauncherInstallationTest, ARestartThatIsRefusedIsReportedAndTheShellGoesOn) {
  // A system library without the restart call.
  kernel().add_rom_library(u"coredll.dll", {{u"UnregisterFunc1", reinterpret_cast<FARPROC>(&UnregisterFunc1)}});
  ConfigRecord prepared = ConfigRecord::Initial(root, u"4242");
  put_bytes(dupPath, prepared.Encode());
  start_shell();
  std::u16string text;
  const HWND box = message_box(text);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(text, u"Can not Soft Reset PPC");
  EXPECT_TRUE(get(recordPath) == bytes_of(prepared)) << "taken over before the restart";
  outside([&] { device().user().tap(device().user().control(box, IDOK)); });
  advance(std::chrono::seconds(1));
  EXPECT_NE(launcher(), nullptr);
}

}  // namespace
