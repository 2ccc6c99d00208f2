/*
 * Runs DetectResets on the simulated device, once for each row of a table, and checks everything
 * it may touch. A case first sets the registry's boot count and, if wanted, puts a block file on
 * the card, then hands over a block in memory holding the same stored count. Afterwards the
 * result, the log, the block in memory and on the card, the registry and the start-up shortcut are
 * compared with the row. The block in memory and its file are separate inputs: without the file a
 * reset is still recognised and logged, but no count is stored.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ce/registry.h"
#include "common/config_file.h"
#include "common/device_fixture.h"
#include "shell/reset_detection.h"

namespace {

constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The rows follow these rules. A stored count of 0 is a new block and is only recorded. Otherwise
// a current count of 1 is a hard reset, even when 1 was stored already; a different count is a
// soft reset; an equal one is nothing. A missing BootCount acts as 57072.
struct ResetCase {
  const char* name;
  DWORD stored;                 // the block's count from the last start
  std::optional<DWORD> current;  // the device's BootCount; none: missing
  bool blockFile;               // the block file is on the card
  ResetSeen seen;
  const char* logged;           // the fifth field of the one line, or null
  DWORD storedAfter;            // the block file's count afterwards
};

// Gives gtest a readable name for a failing case instead of the raw bytes of the struct.
void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class ResetDetectionTest : public ktest::KestrumDeviceFixture, public ::testing::WithParamInterface<ResetCase> {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string program = root + u"\\kvo\\Kestrum.exe";
  const std::u16string blockPath = root + u"\\2577\\AUTORUN.DLL";
  const std::u16string logPath = root + u"\\kvo\\kestrum.log";

  // The base set-up goes first because the device is used right after it. The two folders are the
  // places where the log and the start-up shortcut are expected.
  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    outside([&] {
      device().storage().make_directories(root + u"\\kvo");
      device().storage().make_directories(u"\\Windows\\StartUp");
    });
  }
  // Creating the key also opens an existing one, so this works in either state. With no count the
  // value is deleted, and it does not matter if it was not there.
  void set_boot_count(std::optional<DWORD> count) {
    run_on_device([&] {
      HKEY comm = nullptr;
      DWORD disposition = 0;
      ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Comm", 0, nullptr, 0, 0, nullptr, &comm, &disposition), 0);
      if (count) {
        RegSetValueExW(comm, u"BootCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*count), 4);
      } else {
        RegDeleteValueW(comm, u"BootCount");
      }
      RegCloseKey(comm);
    });
  }
  std::optional<DWORD> boot_count() {
    return with([&] { return reg().dword(u"HKLM\\Comm", u"BootCount"); });
  }
  ResetBlock block_with(DWORD count) {
    ResetBlock b;
    // A recognisable filler and a fixed time: if the function changed or dropped these bytes when
    // storing the count, the comparison of the whole file would fail.
    b.reserved.fill(0xA5);
    b.lastTime = {2024, 12, 2, 24, 18, 30, 0, 0};
    b.bootCount = count;
    return b;
  }
};

TEST_P(ResetDetectionTest, TheBootCountDecidesWhatHappened) {
  const ResetCase& c = GetParam();
  set_boot_count(c.current);
  const ResetBlock original = block_with(c.stored);
  if (c.blockFile) {
    put_bytes(blockPath, original.Encode());
    set_attributes(blockPath, kHiddenSystem);
  }
  // A working copy, because DetectResets may change its count. The original stays as the basis for
  // the expected file.
  ResetBlock block = original;
  ResetSeen seen = ResetSeen::None;
  run_on_device([&] {
    CEventLog events(root, u"PPC-9");
    seen = DetectResets(root, program, block, events);
  });

  EXPECT_EQ(seen, c.seen);
  const std::string log = get(logPath).value_or("");
  if (c.logged) {
    const std::string tail = std::string(",\"") + c.logged + "\"\r\n";
    ASSERT_GE(log.size(), tail.size()) << log;
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
    // The first line feed found is also the last character, so the log holds exactly one line.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
  } else {
    EXPECT_EQ(log, "");
  }
  if (c.blockFile) {
    const auto file = get(blockPath);
    ASSERT_TRUE(file);
    // Only the count may differ from the original. In the soft reset from 3 to 4, for example, the
    // filler and the time stay and 4 replaces 3.
    ResetBlock expected = original;
    expected.bootCount = c.storedAfter;
    const auto bytes = expected.Encode();
    EXPECT_EQ(*file, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(attributes(blockPath) & kHiddenSystem, kHiddenSystem);
    EXPECT_EQ(block.bootCount, c.storedAfter);
  } else {
    EXPECT_FALSE(get(blockPath)) << "a missing block file is not created";
    EXPECT_EQ(block.bootCount, c.stored) << "the block stays as it was loaded";
  }
  EXPECT_EQ(boot_count(), c.current) << "the boot count is only read";
  // The folder was made as \Windows\StartUp and is looked up in lower case, which relies on paths
  // ignoring case. The shortcut must appear after a hard reset and in no other case.
  const bool shortcuts = get(u"\\windows\\startup\\Kestrum.lnk").has_value();
  EXPECT_EQ(shortcuts, c.seen == ResetSeen::HardReset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResetDetectionTest,
    ::testing::Values(ResetCase{"NewBlockOnlyRecords", 0, 5, true, ResetSeen::Recorded, nullptr, 5},
                      ResetCase{"NewBlockAfterHardReset", 0, 1, true, ResetSeen::Recorded, nullptr, 1},
                      ResetCase{"SameBoot", 3, 3, true, ResetSeen::None, nullptr, 3},
                      ResetCase{"SoftReset", 3, 4, true, ResetSeen::SoftReset, "Soft Reset:4", 4},
                      ResetCase{"HardReset", 7, 1, true, ResetSeen::HardReset, "Hard Reset", 1},
                      ResetCase{"HardResetSeenAgain", 1, 1, true, ResetSeen::HardReset, "Hard Reset", 1},
                      ResetCase{"MissingCount", 3, std::nullopt, true, ResetSeen::SoftReset, "Soft Reset:57072", 57072},
                      ResetCase{"MissingCountSeenBefore", 57072, std::nullopt, true, ResetSeen::None, nullptr, 57072},
                      ResetCase{"NoBlockFileStillLogs", 3, 4, false, ResetSeen::SoftReset, "Soft Reset:4", 4},
                      ResetCase{"NoBlockFileHardReset", 2, 1, false, ResetSeen::HardReset, "Hard Reset", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
