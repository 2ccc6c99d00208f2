// Kestrum.exe starting on the simulated device: what it leaves in its files,
// the log and the registry.
#include <gtest/gtest.h>

#include "common/config_record.h"
#include "common/password_hash.h"
#include "shell/launcher_fixture.h"

namespace {

// Checks mask a file's attributes with this and compare with the whole constant, so both bits must
// be set; one alone fails.
constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

class LauncherStartUpTest : public ktest::LauncherFixture {};

TEST_F(LauncherStartUpTest, FirstStartOnAFreshCardWritesTheDefaultsTheBlockAndOneLine) {
  auto shell = start_shell();
  ASSERT_FALSE(shell->ended());
  const std::string record = get(recordPath).value_or("");
  // A missing file reads as an empty string and stops here. The offsets below count on the full
  // length.
  ASSERT_EQ(record.size(), 10700u);

  struct Field {
    std::size_t offset;
    DWORD value;
  };
  // Numbers outside the regular runs, as byte offset and expected value. The gaps in the offsets
  // are the coordinate pairs, the address, the slots, the password and the paths, which are
  // checked separately below.
  const Field numbers[] = {
      {0, 1},      {4, 1},      {8, 1},      {12, 1},     {16, 1},     {20, 1},     {24, 1},
      {28, 10},    {32, 30},    {36, 300},   {168, 5000}, {172, 0},    {176, 0},    {180, 0},
      {184, 1},    {188, 1},    {192, 1},  // the three lock flags start locked
      {10636, 0},  {10640, 0},  {10644, 1},  {10648, 0},  {10652, 0},  {10656, 1},  {10660, 1},
      {10664, 1},  {10668, 1},  {10672, 1},  {10676, 1},  {10680, 1},  {10684, 1},  {10688, 1},
      {10692, 1},  {10696, 0},  // ieFullScreen starts off
  };
  for (const auto& f : numbers) EXPECT_EQ(dword_at(record, f.offset), f.value) << "offset " << f.offset;
  // Twelve pairs of two DWORDs fill bytes 40 to 135: the last, pair 11, has x at 128 and y at 132,
  // and the address text begins right after it at 136.
  for (std::size_t pair = 0; pair < 12; ++pair) {
    EXPECT_EQ(dword_at(record, 40 + 8 * pair), 219u) << "x of pair " << pair;
    EXPECT_EQ(dword_at(record, 44 + 8 * pair), 24u) << "y of pair " << pair;
  }
  EXPECT_EQ(text_at(record, 136, 16), u"10.0.0.0");
  // A slot is 516 bytes: 254 UTF-16 units (508 bytes) of text, then two DWORDs. Twelve of them
  // from 196 end at 196 + 6192 = 6388, where the password hash begins.
  for (std::size_t slot = 0; slot < 12; ++slot) {
    const std::size_t at = 196 + 516 * slot;
    EXPECT_EQ(text_at(record, at, 254), u"") << "slot " << slot;
    EXPECT_EQ(dword_at(record, at + 508), 0u);
    EXPECT_EQ(dword_at(record, at + 512), 0u);
  }
  // The initial password, as its hash only.
  EXPECT_TRUE(IsPasswordHash(text_at(record, 6388, 100)));
  EXPECT_TRUE(PasswordMatches(u"80716", text_at(record, 6388, 100)));
  // Each entry is 253 UTF-16 units, or 506 bytes. Eight from 6588 end at 10636, the offset of the
  // next number in the table above.
  for (std::size_t entry = 0; entry < 8; ++entry) EXPECT_EQ(text_at(record, 6588 + 506 * entry, 253), root);

  const std::string block = get(blockPath).value_or("");
  ASSERT_EQ(block.size(), 40u);
  EXPECT_EQ(attributes(blockPath) & kHiddenSystem, kHiddenSystem);
  // The year is the low 16 bits of the DWORD at 16, so the mask drops the field that shares it.
  EXPECT_EQ(dword_at(block, 16) & 0xFFFF, 2024u) << "the block holds the time of the first start";
  EXPECT_EQ(dword_at(block, 32), registry_dword(u"HKLM\\Comm", u"BootCount").value_or(0));

  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "\"" + device_id() + "\",\"1\",\"2024/03/15\",\"09:05:07\",\"StartUp Kestrum\"");
}

TEST_F(LauncherStartUpTest, ASecondStartKeepsTheRecord) {
  close_shell(start_shell());
  std::string record = get(recordPath).value_or("");
  ASSERT_EQ(record.size(), 10700u);
  // Only the low byte changes: 5000 is 0x1388, so the stored value becomes 0x1371, which is 4977.
  // A start that wrote the defaults again would bring back 5000 and fail the comparison below.
  record[168] = '\x71';  // a port the administrator chose meanwhile
  put(recordPath, record);
  auto second = start_shell();
  EXPECT_FALSE(second->ended());
  EXPECT_EQ(get(recordPath), record);
  EXPECT_EQ(log_lines().size(), 2u);
}

// Unlike on a fresh card, the first start has already left its block here and only the record is
// removed. The defaults are then not written again. Comparing with an empty string also demands
// that the file exists, since a missing one would give no value at all.
TEST_F(LauncherStartUpTest, ARecordDeletedBetweenStartsIsRecreatedEmpty) {
  close_shell(start_shell());
  remove(recordPath);
  start_shell();
  EXPECT_EQ(get(recordPath), "");
}

// The record's last field, ieFullScreen, decides the browser's setting: a
// file that ends before it leaves the new installation's value in place.
TEST_F(LauncherStartUpTest, AShortRecordIsTakenAsFarAsItGoes) {
  close_shell(start_shell());
  std::string record = get(recordPath).value_or("");
  ASSERT_EQ(record.size(), 10700u);
  record[10696] = 1;
  struct Case {
    const char* name;
    std::size_t size;
    DWORD fullScreen;
  };
  // The short size stops exactly where the last field begins, at 10696, so that field alone is
  // lost. The whole record comes first and expects 1, so a setting carried over from it would show
  // up as a wrong value in the short case.
  const Case cases[] = {{"whole", 10700, 1}, {"short", 10696, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(recordPath, record.substr(0, c.size));
    auto shell = start_shell();
    EXPECT_EQ(registry_dword(u"HKCU\\SOFTWARE\\Microsoft\\Internet Explorer\\Main", u"FullScreen"), c.fullScreen);
    EXPECT_EQ(get(recordPath).value_or("").size(), c.size) << "the load does not extend the file";
    // The next round needs the shell gone: a start while one is running ends at once and would not
    // load the changed file.
    close_shell(shell);
  }
}

TEST_F(LauncherStartUpTest, ASecondInstanceEndsAtOnceAndLeavesTheFirstUntouched) {
  auto first = start_shell();
  // Taken before the second start, so that the later comparison shows the same window surviving
  // and not a new one in its place.
  const HWND window = launcher();
  ASSERT_NE(window, nullptr);
  const std::string record = get(recordPath).value_or("");
  auto second = start_shell();
  EXPECT_TRUE(second->ended());
  EXPECT_FALSE(first->ended());
  EXPECT_EQ(launcher(), window);
  EXPECT_TRUE(info(window)->visible);
  EXPECT_EQ(log_lines().size(), 1u);
  EXPECT_EQ(get(recordPath), record);
}

TEST_F(LauncherStartUpTest, ACopyStartedAsTheCardsAutorunProgramEndsAtOnce) {
  // The same program is installed under a second path. What makes it end is the path it was
  // started from, since no other instance is running here.
  install_module("Kestrum.exe", root + u"\\2577\\autorun.exe");
  auto copy = start_shell(root + u"\\2577\\autorun.exe");
  EXPECT_TRUE(copy->ended());
  EXPECT_EQ(launcher(), nullptr);
  EXPECT_FALSE(get(recordPath)) << "nothing was loaded or created";
  EXPECT_FALSE(get(logPath));
  EXPECT_TRUE(info(window_of_class(u"HHTaskBar"))->visible);
}

TEST_F(LauncherStartUpTest, TheFilesLieBelowTheRootOfTheProgramsOwnPath) {
  struct Case {
    std::u16string program;
    std::u16string record;
  };
  // The second program lies directly in the device's root, yet its record still goes into a kvo
  // folder. The folder is therefore added to the root and not taken from where the program lies.
  const Case cases[] = {
      {u"\\Storage Card\\kvo\\Kestrum.exe", u"\\Storage Card\\kvo\\kestrum.dat"},
      {u"\\Kestrum.exe", u"\\kvo\\kestrum.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.program));
    install_module("Kestrum.exe", c.program);
    list_for_start_up(c.program);
    auto shell = start_shell(c.program);
    const auto record = get(c.record);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->size(), 10700u);
    // Without this the second case would meet a running instance and end before it created its
    // record.
    close_shell(shell);
  }
}

}  // namespace
