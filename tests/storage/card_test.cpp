// The storage card: mounted as \Storage Card while inserted, unreachable
// while out, and whole again when it comes back.
#include <gtest/gtest.h>

#include "storage_test_util.h"

namespace {

// Starts each test with a card that holds a record and a hidden system file, both written through
// the device's own paths.
class CardTest : public storage_test::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    mkdirs(u"\\Storage Card\\kvo");
    put(u"\\Storage Card\\kvo\\kestrum.dat", "record");
    mkdirs(u"\\Storage Card\\2577");
    put(u"\\Storage Card\\2577\\AUTORUN.DLL", "reset block");
    // Set by a call on the device, so the attributes are the storage's to keep; the tests below
    // look for them after an eject and after a restart.
    ASSERT_TRUE(run([] {
                  return SetFileAttributesW(u"\\Storage Card\\2577\\AUTORUN.DLL",
                                            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
                }).ok);
  }
  void eject() {
    outside([&] { storage().eject_card(); });
  }
  void insert() {
    outside([&] { storage().insert_card(); });
  }
};

TEST_F(CardTest, FilesLiveInTheCardFolder) {
  EXPECT_EQ(host_read(card() / "kvo" / "kestrum.dat"), "record");
  // The path is written in another case than the folder's name, and still finds it.
  EXPECT_EQ(names(u"\\storage card\\*"), (std::vector<std::u16string>{u"2577", u"kvo"}));
}

// Covers both sides of an eject: a file opened before it, whose later writes must fail, and fresh
// calls made while the card is out, each with its own error code.
TEST_F(CardTest, AnEjectedCardIsUnreachable) {
  FILE* open_before = nullptr;
  add_program(u"writer", [&](const std::u16string&) {
    open_before = _wfopen(u"\\Storage Card\\kvo\\kestrum.log", u"a+t");
    // The card is ejected during this sleep, while the file is open; the writes follow when the
    // test advances the clock by 2 s.
    Sleep(1000);
    const int written = fputws(u"after eject\n", open_before);
    const int flushed = std::fflush(open_before);
    // The stream may buffer the text, so the failure may show in the write or not before the
    // flush; either will do.
    EXPECT_TRUE(written != 0 || flushed != 0);
    EXPECT_NE(fputws(u"more\n", open_before), 0);
    std::fclose(open_before);
    return 0;
  });
  start(u"writer");
  idle();
  ASSERT_NE(open_before, nullptr);
  eject();
  EXPECT_FALSE(storage().card_inserted());
  kernel().scheduler().advance(std::chrono::seconds(2));

  DWORD find_error = 0, open_error = 0, mkdir_error = 0, copy_error = 0, attr_error = 0;
  // Starts as something other than null, so that the null checked below must come from _wfopen.
  FILE* f = reinterpret_cast<FILE*>(1);
  on_device([&] {
    WIN32_FIND_DATAW d;
    EXPECT_EQ(FindFirstFileW(u"\\Storage Card\\kvo\\*", &d), INVALID_HANDLE_VALUE);
    find_error = GetLastError();
    f = _wfopen(u"\\Storage Card\\kvo\\kestrum.dat", u"r+b");
    open_error = GetLastError();
    EXPECT_FALSE(CreateDirectoryW(u"\\Storage Card\\kvo\\update", nullptr));
    mkdir_error = GetLastError();
    EXPECT_FALSE(CopyFileW(u"\\Windows\\tester.exe", u"\\Storage Card\\kvo\\x.exe", FALSE));
    copy_error = GetLastError();
    // The card's folder is itself an entry of the root, which still exists, so the error is that
    // of a missing file; for the paths below it a folder is missing.
    EXPECT_EQ(GetFileAttributesW(u"\\Storage Card"), INVALID_FILE_ATTRIBUTES);
    attr_error = GetLastError();
    // The name cannot be taken by an ordinary folder while the card is out.
    EXPECT_FALSE(CreateDirectoryW(u"\\Storage Card", nullptr));
  });
  EXPECT_EQ(find_error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(open_error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(mkdir_error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(copy_error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(attr_error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(names(u"\\*"), (std::vector<std::u16string>{u"My Documents", u"Program Files", u"Temp", u"Windows"}));
  std::optional<std::filesystem::path> exe;
  // The storage gives no host path either, although the file still lies in the card's folder on
  // the host.
  outside([&] { exe = storage().host_path(u"\\Storage Card\\kvo\\kestrum.dat"); });
  EXPECT_FALSE(exe);
  // Nothing written after the eject reached the card.
  EXPECT_FALSE(std::filesystem::exists(card() / "kvo" / "kestrum.log") &&
               host_read(card() / "kvo" / "kestrum.log").find("after") != std::string::npos);
}

TEST_F(CardTest, AnInsertedCardComesBackWithItsAttributes) {
  eject();
  insert();
  EXPECT_TRUE(storage().card_inserted());
  // Asked for in lower case, though the file was stored as AUTORUN.DLL.
  EXPECT_EQ(attributes(u"\\Storage Card\\2577\\autorun.dll"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(get(u"\\Storage Card\\kvo\\kestrum.dat"), "record");

  // Attributes set while the card is out survive a restart of the device too.
  eject();
  // Reopened with the card back or still out, the storage must answer for the file's attributes as
  // before.
  reopen_storage();
  EXPECT_EQ(attributes(u"\\Storage Card\\2577\\AUTORUN.DLL"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

TEST_F(CardTest, EjectAndInsertAreAnnounced) {
  outside([&] { SHChangeNotifyRegister(reinterpret_cast<HWND>(0x55), nullptr); });
  // Drops whatever was announced before, so that the two entries counted below are those of the
  // eject and the insert, in that order.
  posted.clear();
  eject();
  insert();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].event, SHCNE_MEDIAREMOVED);
  EXPECT_EQ(posted[1].event, SHCNE_MEDIAINSERTED);
  EXPECT_EQ(posted[1].path, u"\\Storage Card");
}

}  // namespace
