// What survives a restart of the device, what a hard reset wipes, and a
// damaged metadata file.
#include <gtest/gtest.h>

#include "kernel/time_convert.h"
#include "storage/metadata_file.h"
#include "storage_test_util.h"
#include "support/folder_store.h"

namespace {

// Adds nothing to the base fixture. The tests look at the same files from two sides: device paths
// through the platform's calls, and host paths under ram() and card(). Reopening the storage in
// between plays the restart.
class PersistenceTest : public storage_test::StorageTest {};

TEST_F(PersistenceTest, AFreshImageHasTheStandardFolders) {
  // Checked on the host disk, without a device call before it. The card has a folder of its own,
  // apart from the object store's.
  EXPECT_TRUE(std::filesystem::is_directory(ram() / "Windows"));
  EXPECT_TRUE(std::filesystem::is_directory(ram() / "My Documents"));
  EXPECT_TRUE(std::filesystem::is_directory(ram() / "Program Files"));
  EXPECT_TRUE(std::filesystem::is_directory(ram() / "Temp"));
  EXPECT_TRUE(std::filesystem::is_directory(card()));
}

TEST_F(PersistenceTest, AttributesAndCreationTimesSurviveARestart) {
  mkdirs(u"\\2577");
  device_write(u"\\2577\\AUTORUN.DLL", std::string(40, 'r'));
  ASSERT_TRUE(
      run([] { return SetFileAttributesW(u"\\2577\\AUTORUN.DLL", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM); }).ok);
  WIN32_FIND_DATAW before{};
  on_device([&] { FindClose(FindFirstFileW(u"\\2577\\AUTORUN.DLL", &before)); });
  // Five hours pass before the restart, so a time stamped anew while reopening would differ from
  // the one read before.
  kernel().scheduler().advance(std::chrono::hours(5));

  reopen_storage();
  WIN32_FIND_DATAW after{};
  // Searched in small letters, so that the last check shows the stored spelling survived as well.
  on_device([&] { FindClose(FindFirstFileW(u"\\2577\\autorun.dll", &after)); });
  EXPECT_EQ(after.dwFileAttributes, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(kp::kernel::ticks_of(after.ftCreationTime), kp::kernel::ticks_of(before.ftCreationTime));
  EXPECT_EQ(kp::kernel::ticks_of(after.ftLastWriteTime), kp::kernel::ticks_of(before.ftLastWriteTime));
  EXPECT_EQ(std::u16string(after.cFileName), u"AUTORUN.DLL");
}

TEST_F(PersistenceTest, HostDropsReadAsNormalWithTheHostTime) {
  const auto file = ram() / "My Documents" / "dropped.txt";
  host_write(file, "from the host");
  // A month in the past, so the file's own time can't be confused with the moment it was written
  // or found.
  const auto host_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  std::filesystem::last_write_time(file, host_time);
  // The file was put there directly; reopening makes the storage take in the folder as it now is.
  reopen_storage();
  WIN32_FIND_DATAW d{};
  on_device([&] { FindClose(FindFirstFileW(u"\\My Documents\\DROPPED.TXT", &d)); });
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  const auto unix_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::file_clock::to_sys(host_time).time_since_epoch())
                           .count();
  // Device times count 100 ns steps from 1601, and the host's count starts in 1970. The constant
  // is the span between them, 11,644,473,600 seconds times 10,000,000; dividing by 100 turns
  // nanoseconds into steps.
  const std::uint64_t ticks = 116444736000000000ull + static_cast<std::uint64_t>(unix_ns / 100);
  // The host gives one time, that of the last write, and it serves as the creation time too.
  EXPECT_EQ(kp::kernel::ticks_of(d.ftCreationTime), ticks);
  EXPECT_EQ(kp::kernel::ticks_of(d.ftLastWriteTime), ticks);
  EXPECT_EQ(d.nFileSizeLow, 13u);
}

TEST_F(PersistenceTest, PushedFilesLookLikeHostDrops) {
  const auto source = dir_.path() / "update.ini";
  host_write(source, "app.exe,\\Program Files\\App\\\r\n");
  const auto host_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(source, host_time);
  // Registered with a made-up handle, so that the push has a listener to report to.
  outside([&] { SHChangeNotifyRegister(reinterpret_cast<HWND>(0x77), nullptr); });
  posted.clear();
  outside([&] { ASSERT_EQ(storage().push(source, u"\\Storage Card\\kvo\\update\\update.ini"), 0u); });
  ASSERT_EQ(posted.size(), 3u);  // two folders made on the way, then the file
  EXPECT_EQ(posted[0].event, SHCNE_MKDIR);
  EXPECT_EQ(posted[2].event, SHCNE_CREATE);
  // The push made kvo and update by itself, so a caller need not create the folders first.
  EXPECT_EQ(posted[2].path, u"\\Storage Card\\kvo\\update\\update.ini");
  WIN32_FIND_DATAW d{};
  on_device([&] { FindClose(FindFirstFileW(u"\\Storage Card\\kvo\\update\\update.ini", &d)); });
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(kp::kernel::ticks_of(d.ftCreationTime), kp::kernel::ticks_of(d.ftLastWriteTime));
  const auto unix_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::file_clock::to_sys(host_time).time_since_epoch())
                           .count();
  // The time is that of the source file, set two days back, and not the time of the push.
  EXPECT_EQ(kp::kernel::ticks_of(d.ftCreationTime), 116444736000000000ull + static_cast<std::uint64_t>(unix_ns / 100));

  const auto target = dir_.path() / "pulled.ini";
  // A pull finds the file in any case, like the device's own calls.
  outside([&] { EXPECT_EQ(storage().pull(u"\\storage card\\KVO\\update\\UPDATE.INI", target), 0u); });
  EXPECT_EQ(host_read(target), host_read(source));
  outside(
      [&] { EXPECT_EQ(storage().pull(u"\\Storage Card\\none", target), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)); });
  // The folder still holds update and its file, so remove takes a whole tree, not just an empty
  // folder.
  outside([&] { EXPECT_EQ(storage().remove(u"\\Storage Card\\kvo"), 0u); });
  EXPECT_FALSE(std::filesystem::exists(card() / "kvo"));
}

TEST_F(PersistenceTest, ADamagedMetadataFileCountsAsNone) {
  put(u"\\Temp\\h.txt", "h");
  ASSERT_TRUE(run([] { return SetFileAttributesW(u"\\Temp\\h.txt", FILE_ATTRIBUTE_HIDDEN); }).ok);
  // The storage is let go first, so the metadata file is complete and nothing writes to it while
  // the test edits it.
  drop_storage();
  const auto meta = image() / "storage.meta";
  auto text = host_read(meta);
  // Shows that the hidden bit was really stored. Without this, the checks below could pass because
  // there was nothing to lose.
  ASSERT_NE(text.find("ram/Temp/h.txt"), std::string::npos);
  host_write(meta, text.substr(0, text.size() - 4));  // cut before its end line is whole
  make_storage();
  // The file itself is still there and reads as normal; the damage costs the attribute, not the
  // content.
  EXPECT_EQ(attributes(u"\\Temp\\h.txt"), FILE_ATTRIBUTE_NORMAL);
  host_write(meta, "garbage");
  reopen_storage();
  EXPECT_EQ(attributes(u"\\Temp\\h.txt"), FILE_ATTRIBUTE_NORMAL);
}

// Changes go after the whole list, one synced append each; what a reader
// finds is the list with every whole change, and nothing is written when
// nothing changed.
TEST(MetadataFileTest, ChangesAreAppendedAndReadBackUntilTheListIsWrittenAnew) {
  using kp::storage::MetadataFile;
  ktest::TempDir dir;
  const auto path = dir.path() / "storage.meta";
  MetadataFile file(path);
  // The keys are paths that begin with the store they lie in. One has a space, which must survive
  // being written as text and read again.
  MetadataFile::Entries entries{{"ram/a", {0x2, 10}}, {"ram/b c", {0x6, 20}}};
  ASSERT_TRUE(file.save(entries));
  const auto whole = std::filesystem::file_size(path);
  // One change of each kind before a single save: an entry altered, one removed and one added.
  entries["ram/b c"].attributes = 0x1;
  entries.erase("ram/a");
  entries["card/kvo/x"] = {0x20, 30};
  ASSERT_TRUE(file.save(entries));
  const auto changed = std::filesystem::file_size(path);
  // The file grew although an entry was removed, because the removal is itself a record added at
  // the end.
  EXPECT_GT(changed, whole);
  ASSERT_TRUE(file.save(entries));
  EXPECT_EQ(std::filesystem::file_size(path), changed) << "nothing changed, nothing written";
  // A new object knows nothing but the file, so this checks the list together with the changes
  // after it.
  EXPECT_EQ(MetadataFile(path).load(), entries);

  // A change cut short is left out; the changes before it stay.
  entries["ram/d"] = {0x4, 40};
  ASSERT_TRUE(file.save(entries));
  // Three bytes are enough to damage the last record, the one for ram/d, and leave those before it
  // whole.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
  MetadataFile cut(path);
  auto read = cut.load();
  EXPECT_FALSE(read.count("ram/d"));
  EXPECT_EQ(read["ram/b c"].attributes, 0x1u);
  // The next change of that reader follows what it read.
  ASSERT_TRUE(cut.save(entries));
  EXPECT_EQ(MetadataFile(path).load(), entries);

  // Past the limit the whole list is written again, with no changes after it.
  for (int i = 0; i <= MetadataFile::kChangesBeforeRewrite; ++i) {
    entries["ram/a"] = {0x2, static_cast<std::uint64_t>(i)};
    ASSERT_TRUE(cut.save(entries));
  }
  // Room for 40 bytes for each of half the allowed changes. A file that kept growing without a
  // rewrite is meant to go past this.
  EXPECT_LT(std::filesystem::file_size(path), changed + 40 * MetadataFile::kChangesBeforeRewrite / 2);
  EXPECT_EQ(MetadataFile(path).load(), entries);
}

TEST_F(PersistenceTest, AHardResetWipesTheObjectStoreButNotTheCard) {
  mkdirs(u"\\kvo");
  put(u"\\kvo\\kestrum.dat", "record");
  put(u"\\Windows\\StartUp\\Kestrum.lnk", "31#");
  put(u"\\Storage Card\\kvo\\Kestrum.exe", "exe");
  int hook_runs = 0;
  bool windows_existed_in_hook = false;
  storage().add_reset_hook([&] {
    ++hook_runs;
    // A hook that adds files needs the standard folders, so the reset must have made them again
    // before it calls the hook.
    windows_existed_in_hook = storage().host_path(u"\\Windows").has_value();
    // Written during the reset and expected in the listing below, so the wipe must be over when
    // hooks run.
    storage().write_file(u"\\Windows\\calc.exe", "KPROM calc\n");
  });
  FILE* dead = nullptr;
  // Holds a file open across the reset: it opens the file, sleeps while the store is wiped, and
  // then tries to write.
  add_program(u"keeper", [&](const std::u16string&) {
    dead = _wfopen(u"\\My Documents\\open.txt", u"w+t");
    Sleep(1000);
    // The result must not be 0: the file behind this handle went with the reset, and the write has
    // to report that.
    EXPECT_NE(fputws(u"x\n", dead), 0);
    std::fclose(dead);
    return 0;
  });
  start(u"keeper");
  // Lets the keeper get as far as its sleep, so the file is open when the reset comes.
  idle();
  outside([&] { storage().reset_object_store(); });
  // Two seconds cover the keeper's one, so it wakes and its checks run before the test goes on.
  kernel().scheduler().advance(std::chrono::seconds(2));
  EXPECT_EQ(hook_runs, 1);
  EXPECT_TRUE(windows_existed_in_hook);
  EXPECT_EQ(names(u"\\*"),
            (std::vector<std::u16string>{u"My Documents", u"Program Files", u"Storage Card", u"Temp", u"Windows"}));
  // StartUp and the link in it are gone, while the hook's calc.exe is there.
  EXPECT_EQ(names(u"\\Windows\\*"), (std::vector<std::u16string>{u"calc.exe", u"tester.exe"}));
  EXPECT_FALSE(get(u"\\kvo\\kestrum.dat"));
  EXPECT_EQ(get(u"\\Storage Card\\kvo\\Kestrum.exe"), "exe");
  // The write and close after the reset must not bring the file back.
  EXPECT_FALSE(std::filesystem::exists(ram() / "My Documents" / "open.txt"));
}

}  // namespace
