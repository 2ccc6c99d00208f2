// kestrum-config over record files in a temporary folder: what show prints,
// the rules set and slot keep, and files that are refused and never changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "config_commands.h"
#include "common/config_record.h"
#include "common/password_hash.h"
#include "support/folder_store.h"

namespace {

// Each test works on one record file in its own temporary folder: a put writes the starting bytes,
// run drives the command through string streams, and record or bytes reads the result back from
// disk. Thus the checks see what was stored, not only what the command reported.
class KestrumConfigTest : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  const std::filesystem::path file = dir.path() / "kestrum.dup";
  std::string out, err;

  int run(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream o, e;
    const int status = RunConfigCommand(args, in, o, e);
    out = o.str();
    err = e.str();
    return status;
  }
  // The temporary stream truncates the old file and closes at the end of the statement, so the
  // next run reads complete bytes.
  void put_bytes(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  void put(const ConfigRecord& record) {
    const auto bytes = record.Encode();
    put_bytes(std::string(bytes.begin(), bytes.end()));
  }
  std::string bytes() {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A wrong size is reported without stopping, so the copy is bounded by the smaller length: a
  // short file leaves zeros at the end of raw, and a long one cannot write past it.
  ConfigRecord record() {
    const std::string b = bytes();
    ConfigRecord::Bytes raw{};
    EXPECT_EQ(b.size(), raw.size());
    std::copy_n(b.begin(), std::min(b.size(), raw.size()), raw.begin());
    return ConfigRecord::Decode(raw);
  }
  std::vector<std::string> folder() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    return names;
  }
};

// Fills the first and last slots, so index 0 must appear as slot 1 and index 11 as slot 12. The
// accented name has to cross from UTF-16 to UTF-8, where U+00E9 becomes C3 A9. The password is
// kept as plain text, which lets a test search the output for it.
ConfigRecord Prepared() {
  ConfigRecord r = ConfigRecord::Initial(u"\\Storage Card", u"secret");
  SetText(r.slots[0].path, u"\\Windows\\calc.exe");
  SetText(r.slots[11].path, u"\\Storage Card\\Caf\u00e9.exe");
  r.slots[11].kioskMode = 1;
  r.serverPort = 6001;
  return r;
}

TEST_F(KestrumConfigTest, ShowNamesEveryFieldTheSlotsAndOnlyWhetherThereIsAPassword) {
  put(Prepared());
  ASSERT_EQ(run({"show", file}), 0) << err;
  // The newline closing each piece makes the value match to its end: 60010 would not pass for
  // 6001.
  for (const char* line : {"logAcPowerOn            1\n", "serverAddress           10.0.0.0\n",
                           "serverPort              6001\n", "ieFullScreen            0\n", "password                set\n",
                           "windowPositions.12      219,24\n", "hardwareButtons.8       \\Storage Card\n",
                           "1     0          0               \\Windows\\calc.exe\n",
                           "12    1          0               \\Storage Card\\Caf\xC3\xA9.exe\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  EXPECT_EQ(out.find("secret"), std::string::npos);

  ASSERT_EQ(run({"show", file, "--json"}), 0) << err;
  const auto json = nlohmann::json::parse(out);
  EXPECT_EQ(json["serverPort"], 6001);
  EXPECT_EQ(json["password"], "set");
  EXPECT_EQ(json["slots"].size(), 12u);
  EXPECT_EQ(json["slots"][11]["path"], "\\Storage Card\\Caf\xC3\xA9.exe");
  EXPECT_EQ(json["slots"][11]["kioskMode"], 1);
  EXPECT_EQ(json["windowPositions"][0]["x"], 219);
  EXPECT_EQ(json.size(), 33u + 5u) << "every number and flag, the address, the password and the three lists";
  EXPECT_EQ(out.find("secret"), std::string::npos);

  ConfigRecord none = Prepared();
  SetText(none.password, u"");
  put(none);
  ASSERT_EQ(run({"show", file}), 0);
  EXPECT_NE(out.find("password                not set\n"), std::string::npos);
}

TEST_F(KestrumConfigTest, SetChangesFieldsByTheRecordsRules) {
  put(Prepared());
  // Field names count from 1 and the arrays from 0, so windowPositions.3 lands in index 2 and
  // hardwareButtons.2 in index 1. 65535 is the highest port accepted, and -5 shows that a position
  // may be negative.
  ASSERT_EQ(run({"set", file, "noSound=1", "batteryWarnPercent=25", "serverPort=65535", "windowPositions.3=-5,40",
                 "hardwareButtons.2=\\Windows\\notes.exe", "serverAddress=192.168.100.200:5000"}),
            0)
      << err;
  const ConfigRecord r = record();
  EXPECT_EQ(r.noSound, 1);
  EXPECT_EQ(r.batteryWarnPercent, 25);
  EXPECT_EQ(r.serverPort, 65535);
  EXPECT_EQ(r.windowPositions[2].x, -5);
  EXPECT_EQ(r.windowPositions[2].y, 40);
  EXPECT_EQ(TextOf(r.hardwareButtons[1]), u"\\Windows\\notes.exe");
  EXPECT_EQ(TextOf(r.serverAddress), u"192.168.100.200") << "cut to the field's 15 characters";
  EXPECT_NE(err.find("serverAddress cut to its 15 characters"), std::string::npos) << err;
  EXPECT_EQ(TextOf(r.slots[0].path), u"\\Windows\\calc.exe") << "the rest kept";
}

// A refused value changes nothing, not even the valid values given with it.
TEST_F(KestrumConfigTest, AnInvalidValueIsRefusedAndTheFileKeptAsItWas) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 1 goes with a refused assignment or value, 2 with a command line that lacks an argument
  // or names an unknown command. In the first row the valid noSound=1 comes before the bad field,
  // so writing fields one at a time would show up as changed bytes.
  const Case cases[] = {
      {{"set", "F", "noSound=1", "logWakeUp=2"}, 1, "logWakeUp: \"2\" is not a number from 0 to 1"},
      {{"set", "F", "serverPort=0"}, 1, "serverPort: \"0\" is not a number from 1 to 65535"},
      {{"set", "F", "batteryShutdownPercent=101"}, 1, "batteryShutdownPercent: \"101\" is not a number from 0 to 100"},
      {{"set", "F", "batteryCheckSeconds=12a"}, 1, "batteryCheckSeconds: \"12a\" is not a number"},
      {{"set", "F", "batteryCheckSeconds="}, 1, "batteryCheckSeconds: \"\" is not a number"},
      {{"set", "F", "colour=1"}, 1, "no field is named \"colour\""},
      {{"set", "F", "noSound"}, 1, "\"noSound\" is not FIELD=VALUE"},
      {{"set", "F", "password=x"}, 1, "kestrum-config password FILE"},
      {{"set", "F", "windowPositions.13=1,1"}, 1, "windowPositions.13: \"13\" is not a number from 1 to 12"},
      {{"set", "F", "windowPositions.1=5"}, 1, "give the position as X,Y"},
      {{"set", "F", "serverAddress=\xff"}, 1, "serverAddress: the value is not UTF-8 text"},
      {{"slot", "F", "13", "\\a.exe"}, 1, "slot: \"13\" is not a number from 1 to 12"},
      {{"slot", "F", "2", "\\a.exe", "--hide-command-bar", "1"}, 1, "--hide-command-bar 1 needs --kiosk 1"},
      {{"slot", "F", "2", "\\a.exe", "--kiosk", "yes"}, 1, "--kiosk: \"yes\" is not a number from 0 to 1"},
      {{"slot", "F", "2", "\\a.exe", "--window"}, 2, "--window needs 0 or 1"},
      {{"set", "F"}, 2, "set takes FILE and at least one FIELD=VALUE"},
      {{"remove", "F"}, 2, "no command is named \"remove\""},
  };
  put(Prepared());
  const std::string before = bytes();
  for (auto c : cases) {
    SCOPED_TRACE(c.message);
    for (auto& a : c.args)
      if (a == "F") a = file;
    EXPECT_EQ(run(c.args), c.status);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(bytes(), before);
  }
  EXPECT_EQ(folder(), std::vector<std::string>{"kestrum.dup"}) << "no file left behind";
}

TEST_F(KestrumConfigTest, SlotSetsThePathAndTheStyleOfOneSlot) {
  put(Prepared());
  // Both options go together because hiding the command bar is refused without kiosk mode.
  ASSERT_EQ(run({"slot", file, "5", "\\Program Files\\Scanner\\scan.exe", "--kiosk", "1", "--hide-command-bar", "1"}),
            0)
      << err;
  EXPECT_EQ(TextOf(record().slots[4].path), u"\\Program Files\\Scanner\\scan.exe");
  EXPECT_EQ(record().slots[4].kioskMode, 1);
  EXPECT_EQ(record().slots[4].hideCommandBar, 1);
  // Back to "Windows": the command bar setting goes with the kiosk mode.
  ASSERT_EQ(run({"slot", file, "5", "\\Program Files\\Scanner\\scan.exe", "--kiosk", "0"}), 0) << err;
  EXPECT_EQ(record().slots[4].hideCommandBar, 0);
  ASSERT_EQ(run({"slot", file, "12", ""}), 0) << "an empty path clears the slot";
  EXPECT_EQ(TextOf(record().slots[11].path), u"");
  // One backslash and 300 letters make 301 characters, 48 more than fit; the path is cut and the
  // command still succeeds.
  ASSERT_EQ(run({"slot", file, "1", "\\" + std::string(300, 'p')}), 0);
  EXPECT_EQ(TextOf(record().slots[0].path).size(), 253u);
  EXPECT_NE(err.find("slot 1 path cut to its 253 characters"), std::string::npos) << err;
  EXPECT_EQ(TextOf(record().slots[1].path), u"") << "the other slots kept";
}

TEST_F(KestrumConfigTest, AFileThatIsNotARecordGetsOneClearErrorAndIsNeverChanged) {
  // The length is right, so the check gets as far as the flag: four 'A' bytes, 0x41414141, read as
  // 1094795585.
  std::string garbageText(10700, 'A');
  // Starts from a valid record so that only one thing is wrong. Bytes 136 to 167 are 16 UTF-16
  // units, room for 15 characters and the terminator; filling them all leaves no zero unit.
  std::string unterminated = [] {
    const auto b = Prepared().Encode();
    std::string s(b.begin(), b.end());
    for (std::size_t i = 136; i < 168; ++i) s[i] = 'x';  // serverAddress without its end
    return s;
  }();
  struct Case {
    std::string name;
    std::optional<std::string> content;
    std::string message;
  };
  const Case cases[] = {
      {"empty", "", "it is 0 bytes long, a record is 10700"},
      {"short", std::string(10699, '\0'), "it is 10699 bytes long"},
      {"long", std::string(10701, '\0'), "it is 10701 bytes long"},
      {"garbage", garbageText, "the flag logAcPowerOn holds 1094795585 rather than 0 or 1"},
      {"a text without its end", unterminated, "the text serverAddress has no end within its field"},
      {"missing", std::nullopt, "cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the "missing" case would find the file of the case before it.
    std::filesystem::remove(file);
    if (c.content) put_bytes(*c.content);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"show", file},
                                                 std::vector<std::string>{"set", file, "noSound=1"},
                                                 std::vector<std::string>{"slot", file, "1", "\\a.exe"}}) {
      EXPECT_EQ(run(args), 1) << args[0];
      EXPECT_TRUE(err.starts_with("kestrum-config: \"" + file.string() + "\": ")) << err;
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
      EXPECT_TRUE(out.empty());
      // For a missing file bytes() returns an empty string, so only the existence check below can
      // tell that nothing was created.
      if (c.content) {
        EXPECT_EQ(bytes(), *c.content);
      }
      EXPECT_EQ(std::filesystem::exists(file), c.content.has_value());
    }
  }
}

TEST_F(KestrumConfigTest, AWriteReplacesTheFileWholeAndKeepsItsPermissions) {
  put(Prepared());
  // 0640 is unlike the 0644 that the common umask 022 gives a new file, so a replacement that lost
  // the old mode would be noticed.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(run({"set", file, "noConnect=1"}), 0) << err;
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(bytes().size(), 10700u);
  EXPECT_EQ(record().noConnect, 1);
  EXPECT_EQ(folder(), std::vector<std::string>{"kestrum.dup"});
  // A folder that cannot take the new file: the old one stays.
  const std::string before = bytes();
  // Without write permission on the folder no new file can be created in it, while the old file
  // itself stays writable. Writing in place would therefore succeed here and fail the checks
  // below.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
  // The status is kept for later because the folder must first get its permissions back, or
  // TempDir could not remove its contents.
  const int status = run({"set", file, "noConnect=0"});
  ::chmod(dir.path().c_str(), 0700);
  // Root bypasses permission bits, so the write need not fail for it.
  if (::geteuid() != 0) {
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;
    EXPECT_EQ(bytes(), before);
  }
}

TEST_F(KestrumConfigTest, PasswordStoresTheNewPasswordHashedAsTheShellDoes) {
  put(Prepared());
  ASSERT_EQ(run({"password", file}, "n\u00e9w pass\n"), 0) << err;
  const std::u16string stored = TextOf(record().password);
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_TRUE(PasswordMatches(u"n\u00e9w pass", stored));
  EXPECT_FALSE(PasswordMatches(u"secret", stored));
  // The record holds text as UTF-16, so clear text would show a zero byte after each letter. The
  // length 8 is given because the string would otherwise end at the first zero.
  EXPECT_EQ(bytes().find(std::string("p\0a\0s\0s\0", 8)), std::string::npos) << "nothing of it in the clear";
  EXPECT_EQ(TextOf(record().slots[0].path), u"\\Windows\\calc.exe") << "the rest kept";

  const std::string before = bytes();
  // An empty line and no input at all are both refused; neither may clear the stored password.
  for (const std::string input : {"\n", ""}) {
    EXPECT_EQ(run({"password", file}, input), 1);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(bytes(), before);
  }
}

TEST_F(KestrumConfigTest, NewWritesANewInstallationsRecordAndReplacesNothingUnasked) {
  ASSERT_EQ(run({"new", file}), 0) << err;
  ConfigRecord r = record();
  EXPECT_TRUE(PasswordMatches(u"80716", TextOf(r.password))) << "the initial password, hashed";
  EXPECT_TRUE(IsPasswordHash(TextOf(r.password)));
  EXPECT_EQ(TextOf(r.hardwareButtons[7]), u"\\Storage Card");
  // Apart from the password, what the shell's first start writes.
  SetText(r.password, u"80716");
  // Initial keeps the password as given, and r now holds the same plain text instead of its hash,
  // so the two encodings can be compared byte for byte.
  const auto initial = ConfigRecord::Initial(u"\\Storage Card", u"80716").Encode();
  EXPECT_TRUE(r.Encode() == initial);

  // Makes the file differ from a new record, so that an unasked replacement would show.
  EXPECT_EQ(run({"slot", file, "1", "\\Windows\\calc.exe"}), 0);
  const std::string configured = bytes();
  EXPECT_EQ(run({"new", file}), 1);
  EXPECT_NE(err.find("exists already; --force replaces it"), std::string::npos) << err;
  EXPECT_EQ(bytes(), configured);
  ASSERT_EQ(run({"new", file, "--force", "--root", ""}), 0) << err;
  // Slot 1 held calc.exe until now; finding it empty below shows that --force wrote a new record
  // rather than editing the old one.
  EXPECT_EQ(TextOf(record().hardwareButtons[0]), u"") << "a shell in the top folder has an empty root";
  EXPECT_EQ(TextOf(record().slots[0].path), u"");
}

}  // namespace
