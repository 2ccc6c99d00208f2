// FindFirstFileW and its entries: patterns, order, attributes, times, sizes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "kernel/time_convert.h"
#include "storage_test_util.h"

using namespace std::chrono_literals;
using storage_test::u8;

namespace {

// Fixture with a known \kvo: one subfolder and seven files whose names mix case and extension, one
// of them hidden. The searches below count on exactly this content, so a name added here changes
// the expected lists too.
class FindTest : public storage_test::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    mkdirs(u"\\kvo\\update");
    // The files are made in an order that differs from the sorted one, so a listing in creation
    // order would not pass the order checks.
    for (const char16_t* name : {u"STAT0001", u"stat0002.txt", u"ENDT1", u"route.rou", u"a.CAB", u"b.cab", u"h.txt"})
      put(std::u16string(u"\\kvo\\") + name, "x");
    // The assertion sits in SetUp because a file that stayed visible would make the later check on
    // h.txt fail for the wrong reason.
    ASSERT_TRUE(run([] { return SetFileAttributesW(u"\\kvo\\h.txt", FILE_ATTRIBUTE_HIDDEN); }).ok);
  }
};

TEST_F(FindTest, PatternsMatchWithoutCaseInNameOrder) {
  using V = std::vector<std::u16string>;
  // Sorted without regard to case: ENDT1 stands between b.cab and h.txt, while a plain character
  // order would put the capitals ENDT1 and STAT0001 before a.CAB. The hidden h.txt and the folder
  // update are listed like the rest, and there are no "." and ".." entries.
  const V all = {u"a.CAB", u"b.cab", u"ENDT1", u"h.txt", u"route.rou", u"STAT0001", u"stat0002.txt", u"update"};
  struct Case {
    std::u16string pattern;
    V found;
    // A row that finds something holds 0 here, and that 0 is not compared with anything.
    DWORD error;  // when nothing is found
  } cases[] = {
      {u"\\kvo\\STAT*", {u"STAT0001", u"stat0002.txt"}, 0},
      {u"\\KVO\\stat*", {u"STAT0001", u"stat0002.txt"}, 0},
      {u"\\kvo\\*.CAB", {u"a.CAB", u"b.cab"}, 0},
      {u"\\kvo\\*.*", all, 0},
      {u"\\kvo\\*", all, 0},
      {u"\\kvo\\*.rou", {u"route.rou"}, 0},
      {u"\\kvo\\ENDT*", {u"ENDT1"}, 0},
      {u"\\kvo\\?.cab", {u"a.CAB", u"b.cab"}, 0},
      {u"\\kvo\\Update", {u"update"}, 0},
      {u"\\kvo\\stat0001", {u"STAT0001"}, 0},
      {u"\\kvo\\nothing*", {}, ERROR_FILE_NOT_FOUND},
      {u"\\kvo\\missing.txt", {}, ERROR_FILE_NOT_FOUND},
      {u"\\nowhere\\*", {}, ERROR_PATH_NOT_FOUND},
      {u"\\kvo\\route.rou\\*", {}, ERROR_PATH_NOT_FOUND},
      {u"\\kvo\\", {}, ERROR_FILE_NOT_FOUND},
      {u"\\", {}, ERROR_FILE_NOT_FOUND},
      {u"\\k*\\x", {}, ERROR_INVALID_NAME},
  };
  // The error tells how far the path got. A missing name in a folder that exists gives
  // ERROR_FILE_NOT_FOUND, as does a path that ends in a separator and so names no entry. A missing
  // folder, or a file used as one (route.rou\*), gives ERROR_PATH_NOT_FOUND. A wildcard before the
  // last component is ERROR_INVALID_NAME. A plain name matches in either case but comes back as
  // stored: Update finds update.
  for (const auto& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(names(c.pattern, &error), c.found) << u8(c.pattern);
    // A search that found entries ends by running out of them, so its last error is
    // ERROR_NO_MORE_FILES and not 0.
    EXPECT_EQ(error, c.found.empty() ? c.error : static_cast<DWORD>(ERROR_NO_MORE_FILES)) << u8(c.pattern);
  }
}

TEST_F(FindTest, RootListsTheStandardFoldersAndTheCard) {
  // kvo comes from SetUp; the other five are there without the test making them. The card appears
  // among the root's folders, sorted with them.
  EXPECT_EQ(names(u"\\*"), (std::vector<std::u16string>{u"kvo", u"My Documents", u"Program Files", u"Storage Card",
                                                        u"Temp", u"Windows"}));
  DWORD card = 0;
  on_device([&] {
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(u"\\Storage Card", &d);
    card = d.dwFileAttributes;
    FindClose(h);
  });
  // The temporary bit is what tells a card from an ordinary folder, which carries the directory
  // bit alone.
  EXPECT_EQ(card, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY);
}

TEST_F(FindTest, HandlesEndAndClose) {
  // next and bad_close start as the opposite of what is expected, so the checks can't pass on
  // values that were not set.
  BOOL next = TRUE, closed = TRUE, bad_close = TRUE;
  DWORD next_error = 0, bad_error = 0;
  on_device([&] {
    WIN32_FIND_DATAW d;
    // A full name without wildcards is a search with one entry, so the first FindNextFileW is
    // already past the end.
    HANDLE h = FindFirstFileW(u"\\kvo\\ENDT1", &d);
    next = FindNextFileW(h, &d);
    // The error is read straight after the call it belongs to, since a later call may replace it.
    next_error = GetLastError();
    closed = FindClose(h);
    // The same handle value again: the first close must have made it invalid, or this would
    // succeed.
    bad_close = FindClose(h);
    bad_error = GetLastError();
  });
  EXPECT_FALSE(next);
  EXPECT_EQ(next_error, static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(bad_close);
  EXPECT_EQ(bad_error, static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FindTest, EntriesCarryAttributesTimesAndSize) {
  std::uint64_t created_at = 0;
  on_device([&] {
    // Read just before the file is made. The exact comparison below relies on the kernel's clock
    // standing still between this line and the open.
    created_at = kernel().wall_ticks();
    FILE* f = _wfopen(u"\\kvo\\data.bin", u"w+b");
    std::fwrite("12345", 1, 5, f);
    std::fclose(f);
  });
  // Moves the kernel's clock on by an hour without waiting, so the two writes get different times.
  kernel().scheduler().advance(1h);
  std::uint64_t written_at = 0;
  on_device([&] {
    written_at = kernel().wall_ticks();
    // Append mode keeps the first five bytes; "w+b" would cut the file to nothing first and leave
    // a size of 3.
    FILE* f = _wfopen(u"\\kvo\\data.bin", u"a+b");
    std::fwrite("678", 1, 3, f);
    std::fclose(f);
  });
  WIN32_FIND_DATAW file{}, folder{}, hidden{};
  on_device([&] {
    // One entry is enough, so the handle goes straight to FindClose; the entry is filled in before
    // that call is made.
    FindClose(FindFirstFileW(u"\\kvo\\data.bin", &file));
    FindClose(FindFirstFileW(u"\\kvo\\update", &folder));
    FindClose(FindFirstFileW(u"\\kvo\\h.txt", &hidden));
  });
  // 5 bytes from the first write and 3 appended.
  EXPECT_EQ(file.nFileSizeLow, 8u);
  EXPECT_EQ(file.nFileSizeHigh, 0u);
  EXPECT_EQ(file.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(kp::kernel::ticks_of(file.ftCreationTime), created_at);
  EXPECT_EQ(kp::kernel::ticks_of(file.ftLastWriteTime), written_at);
  // One hour in ticks of 100 ns: 3600 s times 10,000,000 is 36,000,000,000. The second write moved
  // the write time and left the creation time alone.
  EXPECT_EQ(written_at - created_at, 36'000'000'000u);
  EXPECT_EQ(folder.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(folder.nFileSizeLow, 0u);
  // Exactly the value set in SetUp: SetFileAttributesW replaces the whole set and does not add to
  // it.
  EXPECT_EQ(hidden.dwFileAttributes, FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(FindTest, AFolderCountsAsPresentWhenItHasAVisibleSubfolder) {
  // The installer's test of a destination folder: "folder\*" finds a
  // subfolder that is not hidden.
  mkdirs(u"\\Program Files\\App\\bin");
  mkdirs(u"\\Program Files\\Quiet\\secret");
  ASSERT_TRUE(run([] { return SetFileAttributesW(u"\\Program Files\\Quiet\\secret", FILE_ATTRIBUTE_HIDDEN); }).ok);
  // Takes a folder with its trailing backslash, because the "*" is put right behind it. It walks
  // the entries and answers true if one has the directory bit without the hidden bit.
  auto visible_subfolder = [&](const std::u16string& folder) {
    bool found = false;
    on_device([&] {
      WIN32_FIND_DATAW d;
      HANDLE h = FindFirstFileW((folder + u"*").c_str(), &d);
      // Leaves the inner lambda alone, so a folder that can't be searched answers false.
      if (h == INVALID_HANDLE_VALUE) return;
      do {
        // The first entry comes from FindFirstFileW itself, which is why the test stands ahead of
        // FindNextFileW in a do loop.
        if ((d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(d.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
          found = true;
      } while (FindNextFileW(h, &d));
      FindClose(h);
    });
    return found;
  };
  EXPECT_TRUE(visible_subfolder(u"\\Program Files\\App\\"));
  EXPECT_FALSE(visible_subfolder(u"\\Program Files\\Quiet\\"));
  // This folder was not made. The answer is the same as for Quiet but comes from the failed
  // search, not from the loop.
  EXPECT_FALSE(visible_subfolder(u"\\Program Files\\None\\"));
}

// A bar looks for the same few names twice a second: each search must see
// what changed in between, however the entry came, went or moved.
TEST_F(FindTest, ASearchMadeAgainSeesEveryChangeSinceTheLastOne) {
  const std::u16string update = u"\\kvo\\update\\Kestrum.exe", autorun = u"\\Storage Card\\2577\\autorun.exe";
  mkdirs(u"\\Storage Card\\2577");
  using V = std::vector<std::u16string>;
  // The steps form one story: each starts from what the step before it left, so they can't be
  // reordered or run alone. For example, "deleted" removes the file that "moved back in capitals"
  // put there.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::u16string pattern;
    V found;
    DWORD error;  // when nothing is found
  } steps[] = {
      {"absent", [] {}, update, {}, ERROR_FILE_NOT_FOUND},
      {"written", [&] { put(update, "new"); }, update, {u"Kestrum.exe"}, 0},
      {"moved away", [&] { ASSERT_TRUE(run([&] { return MoveFileW(update.c_str(), u"\\kvo\\update\\k.old"); }).ok); },
       update, {}, ERROR_FILE_NOT_FOUND},
      {"moved back in capitals",
       [&] { ASSERT_TRUE(run([] { return MoveFileW(u"\\kvo\\update\\k.old", u"\\kvo\\update\\KESTRUM.EXE"); }).ok); },
       update, {u"KESTRUM.EXE"}, 0},
      {"deleted", [&] { ASSERT_TRUE(run([&] { return DeleteFileW(update.c_str()); }).ok); }, update, {},
       ERROR_FILE_NOT_FOUND},
      {"folder removed", [&] { ASSERT_TRUE(run([] { return RemoveDirectoryW(u"\\kvo\\update"); }).ok); }, update, {},
       ERROR_PATH_NOT_FOUND},
      {"folder made again", [&] { mkdirs(u"\\kvo\\update"); }, update, {}, ERROR_FILE_NOT_FOUND},
      {"copied in", [&] { ASSERT_TRUE(run([&] { return CopyFileW(u"\\kvo\\h.txt", update.c_str(), TRUE); }).ok); },
       update, {u"Kestrum.exe"}, 0},
      {"on the card", [&] { put(autorun, "exe"); }, autorun, {u"autorun.exe"}, 0},
      {"card out", [&] { outside([&] { storage().eject_card(); }); }, autorun, {}, ERROR_PATH_NOT_FOUND},
      {"card in", [&] { outside([&] { storage().insert_card(); }); }, autorun, {u"autorun.exe"}, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Without this search there would be no earlier result that could wrongly be given again after
    // the change.
    names(step.pattern);  // found once before the change
    // An ASSERT_TRUE in a step's lambda returns from that lambda, not from the test, so the
    // searches and later steps still run after a failed change.
    step.change();
    // The second round checks that the answer stays the same when nothing has changed since the
    // first.
    for (int again = 0; again < 2; ++again) {
      DWORD error = 0;
      // The stored spelling counts: after the move back, the search for Kestrum.exe gives
      // KESTRUM.EXE. Taking the card out removes the folder with the file, hence a path error and
      // not a file error.
      EXPECT_EQ(names(step.pattern, &error), step.found);
      EXPECT_EQ(error, step.found.empty() ? step.error : static_cast<DWORD>(ERROR_NO_MORE_FILES));
    }
  }
}

}  // namespace
