/*
 * Runs the start-up load, the saves of the record and the writes of the reset block against files
 * on the simulated device. A test lays out the files, makes the call on the device, then compares
 * the bytes on the card with the encoded form of what memory holds. The reset block decides the
 * path: with it, a start is a later one and the record is only read; without it, a new record is
 * written unless a whole one is already there. A save reads the file again before applying the
 * caller's change, and a failed one must leave the old file complete.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string_view>

#include "ce/dialogs.h"
#include "common/config_file.h"
#include "common/install_paths.h"
#include "common/password_hash.h"
#include "device_fixture.h"

namespace {

// Used as a mask, so other attribute bits on the file do not disturb the comparison.
constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// File contents come back from the fixture as strings, so encoded records and blocks are turned
// into strings to be compared with them.
std::string Str(const auto& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The same seed gives the same bytes on every run. Random bytes also make texts without
// terminators and numbers no setting would have, so any tidying up on the way through shows as a
// difference.
ConfigRecord::Bytes RandomRecord(unsigned seed) {
  std::mt19937 gen(seed);
  ConfigRecord::Bytes b{};
  for (auto& x : b) x = static_cast<BYTE>(gen());
  return b;
}

// SYSTEMTIME has no comparison of its own. The day of the week is left out; everything else must
// match down to the millisecond.
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

// Fields on both sides of the point where a cut-short write stops.
void NewSettings(ConfigRecord& r) {
  // The port lies at byte 168 and the password at 6388, so a write stopped at 4096 would have
  // stored the first and not the second. A torn file would show.
  r.serverPort = 6001;
  SetText(r.password, u"13579");
}

class ConfigFileTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string recordPath = root + u"\\kvo\\kestrum.dat";
  const std::u16string blockPath = root + u"\\2577\\AUTORUN.DLL";

  // Makes the call in the device's context and hands the result out. The record and block are
  // filled in place, so a test can set them beforehand to see what gets replaced.
  StartUpLoad load(const std::u16string& installRoot, const InstallationSettings& settings, ConfigRecord& record,
                   ResetBlock& block) {
    StartUpLoad r;
    run_on_device([&] { r = LoadAtStartUp(installRoot, settings, record, block); });
    return r;
  }
  // Having a block on the card is what makes the next load a later start. The third value of the
  // time is the day of the week, so 24 is the day of the month.
  void put_block(DWORD bootCount) {
    ResetBlock b;
    b.bootCount = bootCount;
    b.lastTime = {2024, 12, 0, 24, 18, 30, 0, 0};
    put_bytes(blockPath, b.Encode());
    set_attributes(blockPath, kHiddenSystem);
  }
};

TEST_F(ConfigFileTest, FirstStartCreatesTheResetBlockAndANewRecord) {
  struct Case {
    std::u16string root;  // "" for a program in the top folder
    std::u16string password;
  };
  // An empty root makes the paths begin directly with the folder name, which covers a program
  // installed at the top of the device.
  const Case cases[] = {{u"\\Storage Card", u"80716"}, {u"", u"4711"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.root));
    InstallationSettings settings;
    settings.initialPassword = c.password;
    // Memory starts full of unrelated values, here and in the boot count of 99 below, so anything
    // the first start fails to set would be seen.
    ConfigRecord record = ConfigRecord::Decode(RandomRecord(1));
    ResetBlock block;
    block.bootCount = 99;
    const StartUpLoad r = load(c.root, settings, record, block);
    // Read after the load, yet compared to the millisecond: this relies on the simulated clock
    // standing still between the two.
    SYSTEMTIME now{};
    outside([&] { GetSystemTime(&now); });

    EXPECT_TRUE(r.firstStart);
    EXPECT_TRUE(r.blockCreated);
    EXPECT_TRUE(r.recordWritten);
    const auto file = get(c.root + u"\\kvo\\kestrum.dat");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 10700u);
    EXPECT_EQ(*file, Str(record.Encode())) << "memory holds what was written";
    // The initial password reaches the file only as its hash.
    const std::u16string stored = TextOf(record.password);
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(PasswordMatches(c.password, stored));
    // The stored hash is taken over into the expected record, so every other byte can be compared
    // without having to foresee the hash.
    ConfigRecord expected = ConfigRecord::Initial(c.root, c.password);
    SetText(expected.password, stored);
    EXPECT_EQ(*file, Str(expected.Encode()));

    const auto blockFile = get(c.root + u"\\2577\\AUTORUN.DLL");
    ASSERT_TRUE(blockFile);
    ASSERT_EQ(blockFile->size(), 40u);
    EXPECT_EQ(*blockFile, Str(block.Encode()));
    EXPECT_EQ(block.bootCount, 0u);
    EXPECT_TRUE(SameTime(block.lastTime, now));
    EXPECT_EQ(attributes(c.root + u"\\2577\\AUTORUN.DLL") & kHiddenSystem, kHiddenSystem);
    EXPECT_FALSE(get(c.root + u"\\kvo\\kestrum.da~")) << "no temporary file stays";
    EXPECT_FALSE(get(c.root + u"\\2577\\AUTORUN.DL~"));
  }
}

TEST_F(ConfigFileTest, LaterStartReadsBothFilesAndWritesNeither) {
  // Random content rather than defaults: a later start must take over even odd values unchanged,
  // and must not put a hash in the password's place.
  const auto stored = RandomRecord(2);
  put_bytes(recordPath, stored);
  put_block(7);
  ConfigRecord record;
  ResetBlock block;
  const StartUpLoad r = load(root, {}, record, block);
  EXPECT_FALSE(r.firstStart);
  EXPECT_TRUE(r.recordRead);
  EXPECT_TRUE(r.blockRead);
  EXPECT_EQ(record.Encode(), stored);
  EXPECT_EQ(block.bootCount, 7u);
  EXPECT_EQ(block.lastTime.wYear, 2024);
  EXPECT_EQ(get(recordPath), Str(stored));
}

TEST_F(ConfigFileTest, LaterStartRecreatesADeletedRecordEmptyWithoutDefaults) {
  put_block(3);
  ConfigRecord record;
  ResetBlock block;
  const StartUpLoad r = load(root, {}, record, block);
  EXPECT_FALSE(r.firstStart);
  // A missing file would give no value at all and fail here, so this asks for a file that exists
  // with length zero. Memory and file differ on purpose: the defaults are not written out.
  EXPECT_EQ(get(recordPath), std::string()) << "created empty";
  EXPECT_EQ(record.Encode(), ConfigRecord::Initial(root, u"80716").Encode()) << "memory starts from the defaults";
}

TEST_F(ConfigFileTest, ARecordIsKeptWhenTheResetBlockCannotBeCreated) {
  const auto stored = RandomRecord(4);
  put_bytes(recordPath, stored);
  // A plain file of this name keeps the folder from being made, so the block inside it cannot be
  // created. The start still counts as a first one, yet the record has to survive it.
  put(root + u"\\2577", "a file where the folder belongs");
  ConfigRecord record;
  ResetBlock block;
  const StartUpLoad r = load(root, {}, record, block);
  EXPECT_TRUE(r.firstStart);
  EXPECT_FALSE(r.blockCreated);
  EXPECT_FALSE(r.recordWritten);
  EXPECT_EQ(get(recordPath), Str(stored)) << "not overwritten by the defaults";
  EXPECT_EQ(record.Encode(), stored);
}

// A block deleted, or a new card with the old record copied on: the record
// is the administrator's and stays; only a file that holds no whole record
// makes way for a new installation's.
TEST_F(ConfigFileTest, WithoutTheResetBlockOnlyAFileWithoutAWholeRecordIsWrittenAnew) {
  const auto stored = RandomRecord(5);
  // Whether a record is kept depends on its length alone: exactly 10700 bytes stays, even
  // read-only, while 100 and 10701 bytes are both replaced.
  struct Case {
    const char* name;
    std::optional<std::string> before;
    DWORD attributes;
    bool kept;
  };
  const Case cases[] = {
      {"a whole record", Str(stored), FILE_ATTRIBUTE_NORMAL, true},
      {"a read-only whole record", Str(stored), FILE_ATTRIBUTE_READONLY, true},
      {"no record", std::nullopt, FILE_ATTRIBUTE_NORMAL, false},
      {"a short file", Str(stored).substr(0, 100), FILE_ATTRIBUTE_NORMAL, false},
      {"a long file", Str(stored) + "x", FILE_ATTRIBUTE_NORMAL, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The round before left a block behind, and with it this load would count as a later start and
    // never reach the choice being tested.
    remove(blockPath);
    remove(recordPath);
    if (c.before) {
      put(recordPath, *c.before);
      set_attributes(recordPath, c.attributes);
    }
    ConfigRecord record;
    ResetBlock block;
    const StartUpLoad r = load(root, {}, record, block);
    EXPECT_TRUE(r.firstStart);
    EXPECT_TRUE(r.blockCreated);
    EXPECT_EQ(get(recordPath), Str(record.Encode())) << "memory holds the file";
    if (c.kept) {
      EXPECT_EQ(get(recordPath), Str(stored));
    } else {
      ConfigRecord fresh = ConfigRecord::Initial(root, u"80716");
      // The new record holds the password as a hash, so that field is copied from memory before
      // the rest is compared with the defaults.
      SetText(fresh.password, TextOf(record.password));
      EXPECT_EQ(get(recordPath), Str(fresh.Encode())) << "a new installation's record";
    }
    EXPECT_EQ(get(blockPath).value_or("").size(), 40u);
    // Lifts the read-only case's attribute again before the next round removes the file.
    set_attributes(recordPath, FILE_ATTRIBUTE_NORMAL);
  }
}

// A record the administrator made read-only is read like any other; a save
// does not pretend to have kept a change it could not write.
TEST_F(ConfigFileTest, AReadOnlyRecordIsReadAndASaveRefused) {
  const auto stored = RandomRecord(6);
  put_bytes(recordPath, stored);
  set_attributes(recordPath, FILE_ATTRIBUTE_READONLY);
  // Makes this a later start, so the load has no reason to write the record.
  put_block(3);
  ConfigRecord record;
  ResetBlock block;
  const StartUpLoad r = load(root, {}, record, block);
  EXPECT_TRUE(r.recordRead);
  EXPECT_EQ(record.Encode(), stored);

  // Starts with the opposite of the expected result, so a call that never ran could not pass.
  BOOL saved = TRUE;
  run_on_device([&] { saved = SaveConfigRecord(root, record, NewSettings); });
  EXPECT_FALSE(saved);
  EXPECT_EQ(get(recordPath), Str(stored));
  EXPECT_EQ(record.Encode(), stored) << "memory holds what the file holds";
}

// The shell's commands tell the administrator; the save itself is the same.
TEST_F(ConfigFileTest, ACommandsFailedSaveIsReported) {
  const auto stored = RandomRecord(7);
  put_bytes(recordPath, stored);
  set_attributes(recordPath, FILE_ATTRIBUTE_READONLY);
  ConfigRecord record = ConfigRecord::Decode(stored);
  BOOL saved = TRUE;
  // The box holds up its caller until it is answered, so the save runs in a program of its own and
  // the test stays free to find the box and tap OK. The lambda refers to locals of the test, so
  // the program must end before they go.
  add_program(u"saver", [&](const std::u16string&) {
    saved = SaveConfigRecordOrReport(nullptr, root, record, NewSettings);
    return 0;
  });
  auto saver = start(u"\\Windows\\saver.exe");
  ASSERT_TRUE(saver.process);
  idle();
  const HWND box = message_box(u"Can not save configuration");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(info(box)->title, u"Kestrum");
  outside([&] { device().user().tap(device().user().control(box, IDOK)); });
  idle();
  EXPECT_TRUE(saver.process->ended());
  EXPECT_FALSE(saved);
  EXPECT_EQ(get(recordPath), Str(stored));

  set_attributes(recordPath, FILE_ATTRIBUTE_NORMAL);
  // Called directly this time: a box here would have nobody to answer it.
  run_on_device([&] { saved = SaveConfigRecordOrReport(nullptr, root, record, NewSettings); });
  EXPECT_TRUE(saved) << "no box stands in the way of a save that works";
  EXPECT_EQ(record.serverPort, 6001);
}

TEST_F(ConfigFileTest, AShortRecordFileIsTakenAsFarAsItGoesAndNotExtended) {
  const auto full = RandomRecord(3);
  // The password starts at 6388, so 12 bytes, or six characters, come from the file. The remainder
  // of the field comes from the defaults, which are zero there and end the text.
  const std::string shortFile = Str(full).substr(0, 6400);  // ends inside the password
  put(recordPath, shortFile);
  put_block(3);
  ConfigRecord record;
  ResetBlock block;
  load(root, {}, record, block);
  const auto got = record.Encode();
  const auto defaults = ConfigRecord::Initial(root, u"80716").Encode();
  EXPECT_EQ(Str(got).substr(0, 6400), shortFile);
  EXPECT_EQ(Str(got).substr(6400), Str(defaults).substr(6400));
  EXPECT_EQ(get(recordPath), shortFile);
}

TEST_F(ConfigFileTest, SaveRereadsTheFileAndStoresOnlyTheWritersFields) {
  ConfigRecord record;
  ResetBlock block;
  // Creates both files, since a save needs a record that already exists.
  load(root, {}, record, block);  // first start
  // Another writer changes the password after this copy was read.
  ConfigRecord other = record;
  // Now the file is newer than the copy in memory. Saving that copy whole would bring the old
  // password back.
  SetText(other.password, u"2468");
  put_bytes(recordPath, other.Encode());

  BOOL saved = FALSE;
  run_on_device([&] {
    // The callback gets the record as just read from the file and sets only its own two fields;
    // the rest passes through as the other writer left it.
    saved = SaveConfigRecord(root, record, [](ConfigRecord& r) {
      r.serverPort = 6000;
      SetText(r.serverAddress, u"127.0.0.1");
    });
  });
  EXPECT_TRUE(saved);
  EXPECT_EQ(TextOf(record.password), u"2468") << "the save re-read the file";
  EXPECT_EQ(record.serverPort, 6000);
  EXPECT_EQ(get(recordPath), Str(record.Encode()));
  EXPECT_FALSE(get(root + u"\\kvo\\kestrum.da~"));
}

TEST_F(ConfigFileTest, AFailedSaveLeavesTheOldRecordWhole) {
  const auto old = ConfigRecord::Initial(root, u"80716").Encode();
  // One way for a save to fail: the first step brings the trouble about, the second ends it so
  // that the file can be looked at again.
  struct Case {
    const char* what;
    std::function<void()> before;
    std::function<void()> after;
  };
  // Declared outside the table because one step creates the limit and another drops it. While it
  // exists, no file can grow past 4096 bytes, less than half a record.
  std::unique_ptr<ktest::HostFileSizeLimit> limit;
  const Case cases[] = {
      // The card fills up part of the way through the new record.
      {"write cut short", [&] { limit = std::make_unique<ktest::HostFileSizeLimit>(4096); }, [&] { limit.reset(); }},
      {"card pulled", [&] { eject(); }, [&] { insert(); }},
      {"record file gone", [&] { outside([&] { DeleteFileW(recordPath.c_str()); }); },
       [&] { EXPECT_FALSE(get(recordPath)) << "not created by a save"; put_bytes(recordPath, old); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_bytes(recordPath, old);
    ConfigRecord record = ConfigRecord::Decode(old);
    c.before();
    BOOL saved = TRUE;
    run_on_device([&] { saved = SaveConfigRecord(root, record, NewSettings); });
    // Has to come before the checks: a pulled card cannot be read, and the deleted record is put
    // back here so that the shared comparison holds for this case too.
    c.after();
    EXPECT_FALSE(saved);
    EXPECT_EQ(get(recordPath), Str(old));
    EXPECT_FALSE(get(root + u"\\kvo\\kestrum.da~"));
  }
  // And the next save goes through.
  ConfigRecord record = ConfigRecord::Decode(old);
  // Shows that none of the failures left anything behind that blocks a later save.
  BOOL saved = FALSE;
  run_on_device([&] { saved = SaveConfigRecord(root, record, NewSettings); });
  EXPECT_TRUE(saved);
  EXPECT_EQ(record.serverPort, 6001);
  EXPECT_EQ(TextOf(ConfigRecord::Decode(record.Encode()).password), u"13579");
  EXPECT_EQ(get(recordPath), Str(record.Encode()));
}

TEST_F(ConfigFileTest, ResetBlockWritesKeepTheFileAndItsAttributesAndNeverTearIt) {
  put_block(5);
  const auto old = *get(blockPath);
  ResetBlock block;
  BOOL read = FALSE, written = FALSE;
  // Reads first, so that the bytes the test does not change go back as they were.
  run_on_device([&] {
    read = ReadResetBlock(root, block);
    block.bootCount = 6;
    block.lastTime.wMinute = 45;
    written = WriteResetBlock(root, block);
  });
  EXPECT_TRUE(read);
  EXPECT_TRUE(written);
  EXPECT_EQ(get(blockPath), Str(block.Encode()));
  EXPECT_EQ(attributes(blockPath) & kHiddenSystem, kHiddenSystem);
  // The block with count 6 is what the cut-short write must leave in place.
  const auto stamped = *get(blockPath);

  {
    // The time takes bytes 16 to 31, so 24 falls after its day and before its hour; the count at
    // 32 is not reached. The braces end the limit before the file is checked.
    ktest::HostFileSizeLimit limit(24);  // cut inside lastTime
    block.bootCount = 7;
    run_on_device([&] { written = WriteResetBlock(root, block); });
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(get(blockPath), stamped);
  EXPECT_EQ(attributes(blockPath) & kHiddenSystem, kHiddenSystem);

  remove(blockPath);
  run_on_device([&] { written = WriteResetBlock(root, block); });
  EXPECT_FALSE(written) << "a write does not create the block";
  EXPECT_FALSE(get(blockPath));
}

}  // namespace
