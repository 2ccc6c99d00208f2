// Folders, deleting, renaming, copying and attributes: the device's rules and
// error codes, and names that ignore case but keep it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kernel/time_convert.h"
#include "storage_test_util.h"

using storage_test::Outcome;
using storage_test::u8;

namespace {

// Runs folder and file operations on the device, compares success and last error with the rule
// expected, and then looks at the names and bytes left behind. run carries one operation out on
// the device and returns its Outcome, which expect checks. The rule tests keep their cases in
// tables that are worked through from top to bottom on the same files, so a case can depend on
// what earlier ones created, refused or left in place; inserting or moving one can change the
// others. Later tests cover copied times, attributes and file handles.
class FilesTest : public storage_test::StorageTest {
 protected:
  // The inode number identifies the host file behind a name, which lets CopyRules tell a replaced
  // file from one that was rewritten.
  ino_t inode(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_ino;
  }
  // An expected error of 0 stands for success; the last error is then just printed on failure, not
  // checked.
  void expect(const Outcome& o, DWORD error, const std::string& what) {
    if (error == 0) {
      EXPECT_TRUE(o.ok) << what << " failed with " << o.error;
    } else {
      EXPECT_FALSE(o.ok) << what;
      EXPECT_EQ(o.error, error) << what;
    }
  }
};

TEST_F(FilesTest, NamesIgnoreCaseAndKeepIt) {
  ASSERT_TRUE(run([] { return CreateDirectoryW(u"\\windows\\startup", nullptr); }).ok);
  EXPECT_EQ(attributes(u"\\Windows\\StartUp"), FILE_ATTRIBUTE_DIRECTORY);
  // The pattern matches without regard to case, but the name comes back as it was given at
  // creation, in lower case.
  EXPECT_EQ(names(u"\\WINDOWS\\START*"), std::vector<std::u16string>{u"startup"});
  EXPECT_TRUE(std::filesystem::is_directory(ram() / "Windows" / "startup"));

  // The path spells the folder differently from its stored name and must reach the same folder,
  // even on a host that would treat the two spellings as separate.
  device_write(u"\\Windows\\StartUp\\Kestrum.lnk", "31#\"x\"");
  EXPECT_TRUE(std::filesystem::exists(ram() / "Windows" / "startup" / "Kestrum.lnk"));
  EXPECT_EQ(get(u"\\WINDOWS\\STARTUP\\KESTRUM.LNK"), "31#\"x\"");

  mkdirs(u"\\kvo");
  device_write(u"\\kvo\\kestrum.Dup", "prepared");
  device_write(u"\\kvo\\kestrum.dat", "old");
  // Taking over a prepared copy: delete the record, rename the copy.
  ASSERT_TRUE(run([] { return DeleteFileW(u"\\kvo\\kestrum.dat"); }).ok);
  // MoveFileW refuses an existing target, and kestrum.Dat names the same file as kestrum.dat, so
  // the delete above has to come first. The moved file takes the spelling given here.
  ASSERT_TRUE(run([] { return MoveFileW(u"\\kvo\\kestrum.Dup", u"\\kvo\\kestrum.Dat"); }).ok);
  EXPECT_EQ(host_read(ram() / "kvo" / "kestrum.Dat"), "prepared");
  EXPECT_FALSE(std::filesystem::exists(ram() / "kvo" / "kestrum.Dup"));
  EXPECT_EQ(get(u"\\kvo\\kestrum.dat"), "prepared");

  // Renaming to another spelling of the same name changes only its case.
  ASSERT_TRUE(run([] { return MoveFileW(u"\\kvo\\kestrum.Dat", u"\\KVO\\KESTRUM.DAT"); }).ok);
  EXPECT_EQ(names(u"\\kvo\\k*"), std::vector<std::u16string>{u"KESTRUM.DAT"});
  // The target wrote the folder as \KVO, yet the folder is still kvo on the host: a rename changes
  // the last name, not the folders before it.
  EXPECT_TRUE(std::filesystem::exists(ram() / "kvo" / "KESTRUM.DAT"));
}

TEST_F(FilesTest, FolderRules) {
  mkdirs(u"\\kvo\\full");
  put(u"\\kvo\\full\\f.txt", "x");
  put(u"\\kvo\\file.txt", "x");
  // Order matters: the first case makes the folder that "create existing" then finds under another
  // spelling and that "remove empty" finally removes. When just the last name is missing the error
  // is file not found; when a folder above it is missing it is path not found. Creating makes one
  // level at a time, so two missing levels fail.
  struct Case {
    std::string what;
    std::function<BOOL()> op;
    DWORD error;
  } cases[] = {
      {"create", [] { return CreateDirectoryW(u"\\kvo\\update", nullptr); }, 0},
      {"create with trailing backslash", [] { return CreateDirectoryW(u"\\kvo\\new\\", nullptr); }, 0},
      {"create existing", [] { return CreateDirectoryW(u"\\KVO\\Update", nullptr); }, ERROR_ALREADY_EXISTS},
      {"create over a file", [] { return CreateDirectoryW(u"\\kvo\\file.txt", nullptr); }, ERROR_ALREADY_EXISTS},
      {"create two levels", [] { return CreateDirectoryW(u"\\Program Files\\App\\bin", nullptr); },
       ERROR_PATH_NOT_FOUND},
      {"create the root", [] { return CreateDirectoryW(u"\\", nullptr); }, ERROR_ALREADY_EXISTS},
      {"remove non-empty", [] { return RemoveDirectoryW(u"\\kvo\\full"); }, ERROR_DIR_NOT_EMPTY},
      {"remove a file", [] { return RemoveDirectoryW(u"\\kvo\\file.txt"); }, ERROR_DIRECTORY},
      {"remove missing", [] { return RemoveDirectoryW(u"\\kvo\\gone"); }, ERROR_FILE_NOT_FOUND},
      {"remove below missing", [] { return RemoveDirectoryW(u"\\gone\\gone"); }, ERROR_PATH_NOT_FOUND},
      {"remove the card", [] { return RemoveDirectoryW(u"\\Storage Card"); }, ERROR_ACCESS_DENIED},
      {"remove empty", [] { return RemoveDirectoryW(u"\\KVO\\UPDATE"); }, 0},
  };
  for (const auto& c : cases) expect(run(c.op), c.error, c.what);
  EXPECT_FALSE(std::filesystem::exists(ram() / "kvo" / "update"));
  // The trailing backslash was accepted and left no trace in the name.
  EXPECT_TRUE(std::filesystem::is_directory(ram() / "kvo" / "new"));
}

TEST_F(FilesTest, DeleteRules) {
  mkdirs(u"\\kvo\\sub");
  put(u"\\kvo\\plain.txt", "x");
  put(u"\\kvo\\locked.txt", "x");
  put(u"\\kvo\\open.txt", "x");
  // The read-only case below depends on this attribute, so the test stops here if it cannot be
  // set.
  ASSERT_TRUE(run([] { return SetFileAttributesW(u"\\kvo\\locked.txt", FILE_ATTRIBUTE_READONLY); }).ok);
  // The same file appears twice: its deletion is refused while a stream has it open and succeeds
  // in the last case, once the stream is closed.
  struct Case {
    std::string what;
    std::function<BOOL()> op;
    DWORD error;
  } cases[] = {
      {"missing", [] { return DeleteFileW(u"\\kvo\\missing.txt"); }, ERROR_FILE_NOT_FOUND},
      {"missing folder", [] { return DeleteFileW(u"\\nowhere\\x.txt"); }, ERROR_PATH_NOT_FOUND},
      {"a folder", [] { return DeleteFileW(u"\\kvo\\sub"); }, ERROR_ACCESS_DENIED},
      {"read-only", [] { return DeleteFileW(u"\\kvo\\locked.txt"); }, ERROR_ACCESS_DENIED},
      {"open",
       [] {
         FILE* f = _wfopen(u"\\kvo\\open.txt", u"rb");
         const BOOL ok = DeleteFileW(u"\\kvo\\open.txt");
         // Closing the stream may change the last error, so the delete's code is saved before
         // fclose and put back afterwards for run to report.
         const DWORD e = GetLastError();
         std::fclose(f);
         SetLastError(e);
         return ok;
       },
       ERROR_SHARING_VIOLATION},
      {"plain, another case", [] { return DeleteFileW(u"\\KVO\\PLAIN.TXT"); }, 0},
      {"after closing", [] { return DeleteFileW(u"\\kvo\\open.txt"); }, 0},
  };
  for (const auto& c : cases) expect(run(c.op), c.error, c.what);
  EXPECT_FALSE(std::filesystem::exists(ram() / "kvo" / "plain.txt"));
  // A refused delete must leave the file where it was.
  EXPECT_TRUE(std::filesystem::exists(ram() / "kvo" / "locked.txt"));
}

TEST_F(FilesTest, MoveRules) {
  mkdirs(u"\\kvo\\tree\\deep");
  put(u"\\kvo\\tree\\deep\\leaf.txt", "leaf");
  put(u"\\kvo\\a.txt", "a");
  put(u"\\kvo\\b.txt", "b");
  // The refused moves come first and must leave a.txt and the tree untouched, because later cases
  // move them successfully. B.TXT counts as the existing b.txt. A folder cannot go below itself,
  // since that would cut it off from the root. The last case moves between the device's own
  // storage and the card, which are separate folders on the host.
  struct Case {
    std::string what;
    std::function<BOOL()> op;
    DWORD error;
  } cases[] = {
      {"onto an existing file", [] { return MoveFileW(u"\\kvo\\a.txt", u"\\kvo\\B.TXT"); }, ERROR_ALREADY_EXISTS},
      {"missing source", [] { return MoveFileW(u"\\kvo\\none.txt", u"\\kvo\\c.txt"); }, ERROR_FILE_NOT_FOUND},
      {"into a missing folder", [] { return MoveFileW(u"\\kvo\\a.txt", u"\\gone\\a.txt"); }, ERROR_PATH_NOT_FOUND},
      {"a folder into itself", [] { return MoveFileW(u"\\kvo\\tree", u"\\kvo\\tree\\deep\\tree"); },
       ERROR_ACCESS_DENIED},
      {"the root", [] { return MoveFileW(u"\\", u"\\x"); }, ERROR_ACCESS_DENIED},
      {"to another folder", [] { return MoveFileW(u"\\kvo\\a.txt", u"\\Temp\\moved.txt"); }, 0},
      {"a folder with contents", [] { return MoveFileW(u"\\kvo\\tree", u"\\My Documents\\Tree2"); }, 0},
      {"onto the card", [] { return MoveFileW(u"\\kvo\\b.txt", u"\\Storage Card\\b.txt"); }, 0},
  };
  for (const auto& c : cases) expect(run(c.op), c.error, c.what);
  EXPECT_EQ(get(u"\\temp\\MOVED.txt"), "a");
  // The folder moved with everything below it, and the new path is again found in any spelling.
  EXPECT_EQ(get(u"\\My Documents\\tree2\\DEEP\\leaf.txt"), "leaf");
  EXPECT_EQ(host_read(card() / "b.txt"), "b");
  // get yields no value for a file that is not there, so the old path must lead nowhere.
  EXPECT_FALSE(get(u"\\kvo\\tree\\deep\\leaf.txt"));
  EXPECT_FALSE(std::filesystem::exists(ram() / "kvo" / "b.txt"));
}

TEST_F(FilesTest, CopyRules) {
  mkdirs(u"\\kvo\\update");
  put(u"\\kvo\\update\\app.exe", "new app");
  put(u"\\kvo\\app.exe", "old app");
  put(u"\\kvo\\locked.exe", "locked");
  ASSERT_TRUE(run([] { return SetFileAttributesW(u"\\kvo\\locked.exe", FILE_ATTRIBUTE_READONLY); }).ok);
  // Taken before any copy runs, because the check after the table needs the number of the file
  // that was there first.
  const auto old_inode = inode(ram() / "kvo" / "app.exe");
  // The third argument decides about an existing target: TRUE refuses it with file exists, FALSE
  // replaces it unless it is read-only. The source and target of "onto itself" differ just in case
  // and must be recognised as one file. The copies that use app.exe as a source run before
  // "overwriting" changes its contents.
  struct Case {
    std::string what;
    std::function<BOOL()> op;
    DWORD error;
  } cases[] = {
      {"refusing to overwrite", [] { return CopyFileW(u"\\kvo\\update\\app.exe", u"\\kvo\\app.exe", TRUE); },
       ERROR_FILE_EXISTS},
      {"onto itself", [] { return CopyFileW(u"\\kvo\\update\\app.exe", u"\\KVO\\Update\\APP.EXE", FALSE); },
       ERROR_SHARING_VIOLATION},
      {"missing source", [] { return CopyFileW(u"\\kvo\\update\\none.exe", u"\\kvo\\none.exe", FALSE); },
       ERROR_FILE_NOT_FOUND},
      {"to a folder's own path", [] { return CopyFileW(u"\\kvo\\app.exe", u"\\My Documents\\", FALSE); },
       ERROR_ACCESS_DENIED},
      {"to a folder", [] { return CopyFileW(u"\\kvo\\app.exe", u"\\kvo\\update", FALSE); }, ERROR_ACCESS_DENIED},
      {"a folder", [] { return CopyFileW(u"\\kvo\\update", u"\\kvo\\u2", FALSE); }, ERROR_ACCESS_DENIED},
      {"into a missing folder", [] { return CopyFileW(u"\\kvo\\app.exe", u"\\Program Files\\App\\app.exe", FALSE); },
       ERROR_PATH_NOT_FOUND},
      {"onto a read-only file", [] { return CopyFileW(u"\\kvo\\app.exe", u"\\kvo\\locked.exe", FALSE); },
       ERROR_ACCESS_DENIED},
      {"overwriting", [] { return CopyFileW(u"\\kvo\\update\\app.exe", u"\\kvo\\app.exe", FALSE); }, 0},
      {"a new file", [] { return CopyFileW(u"\\kvo\\update\\app.exe", u"\\Temp\\App.exe", TRUE); }, 0},
  };
  for (const auto& c : cases) expect(run(c.op), c.error, c.what);
  EXPECT_EQ(get(u"\\kvo\\app.exe"), "new app");
  // A refused copy must not have touched the target's bytes.
  EXPECT_EQ(get(u"\\kvo\\locked.exe"), "locked");
  EXPECT_EQ(names(u"\\temp\\app*"), std::vector<std::u16string>{u"App.exe"});
  // The old file was replaced, not written over: whoever had it keeps it.
  EXPECT_NE(inode(ram() / "kvo" / "app.exe"), old_inode);
  // The full listing also shows that the failed copies left nothing behind, neither none.exe nor
  // u2 nor a partial file.
  EXPECT_EQ(names(u"\\kvo\\*"), (std::vector<std::u16string>{u"app.exe", u"locked.exe", u"update"}));
}

TEST_F(FilesTest, CopyKeepsAttributesAndTheSourceWriteTime) {
  put(u"\\Temp\\src.txt", "s");
  ASSERT_TRUE(
      run([] { return SetFileAttributesW(u"\\Temp\\src.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM); }).ok);
  // Moves the simulated clock on between making the source and copying it; without this the two
  // creation times could be equal and the last check would fail.
  kernel().scheduler().advance(std::chrono::hours(2));
  ASSERT_TRUE(run([] { return CopyFileW(u"\\Temp\\src.txt", u"\\Temp\\dst.txt", TRUE); }).ok);
  WIN32_FIND_DATAW src{}, dst{};
  on_device([&] {
    // FindFirstFileW with an exact name fills in attributes and times in one call; the search
    // handle is not needed and is closed at once.
    FindClose(FindFirstFileW(u"\\Temp\\src.txt", &src));
    FindClose(FindFirstFileW(u"\\Temp\\dst.txt", &dst));
  });
  EXPECT_EQ(dst.dwFileAttributes, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // The write time comes from the source, while the creation time checked next belongs to the copy
  // itself and is later.
  EXPECT_EQ(kp::kernel::ticks_of(dst.ftLastWriteTime), kp::kernel::ticks_of(src.ftLastWriteTime));
  EXPECT_GT(kp::kernel::ticks_of(dst.ftCreationTime), kp::kernel::ticks_of(src.ftCreationTime));
}

TEST_F(FilesTest, AttributesAndReadOnlyFiles) {
  put(u"\\Temp\\r.txt", "keep");
  mkdirs(u"\\Temp\\folder");
  // A file without special attributes reports NORMAL, not 0.
  EXPECT_EQ(attributes(u"\\Temp\\r.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(attributes(u"\\"), FILE_ATTRIBUTE_DIRECTORY);
  DWORD missing_error = 0;
  DWORD missing = 0;
  on_device([&] {
    missing = GetFileAttributesW(u"\\Temp\\none.txt");
    // The error is fetched inside the same device code, right after the failed call.
    missing_error = GetLastError();
  });
  EXPECT_EQ(missing, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(missing_error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // The directory bit is passed on purpose: it cannot be set on a file, so just read-only and
  // hidden come back.
  ASSERT_TRUE(run([] {
                return SetFileAttributesW(u"\\TEMP\\R.TXT",
                                          FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
              }).ok);
  EXPECT_EQ(attributes(u"\\Temp\\r.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(run([] { return SetFileAttributesW(u"\\Temp\\folder", FILE_ATTRIBUTE_HIDDEN); }).ok);
  // The reverse holds for a folder: it keeps its directory bit although the call passed hidden
  // alone.
  EXPECT_EQ(attributes(u"\\Temp\\folder"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);

  // Each of these modes allows writing. r+b and the appending modes would not empty the file, yet
  // they are refused on a read-only file just like the modes that would.
  for (const char16_t* mode : {u"w+b", u"r+b", u"a+t", u"at", u"wb"}) {
    FILE* f = reinterpret_cast<FILE*>(1);
    DWORD error = 0;
    on_device([&] {
      f = _wfopen(u"\\Temp\\r.txt", mode);
      error = GetLastError();
    });
    EXPECT_EQ(f, nullptr) << u8(mode);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED)) << u8(mode);
  }
  std::string read_back;
  on_device([&] {
    FILE* f = _wfopen(u"\\Temp\\r.txt", u"rb");
    char buf[8] = {};
    // With an item size of 1, fread returns the number of bytes read, 4 here, so the string leaves
    // out the unused part of the buffer.
    read_back.assign(buf, std::fread(buf, 1, sizeof buf, f));
    std::fclose(f);
  });
  EXPECT_EQ(read_back, "keep");

  // Setting NORMAL clears the read-only attribute, and the delete that follows can then succeed.
  ASSERT_TRUE(run([] { return SetFileAttributesW(u"\\Temp\\r.txt", FILE_ATTRIBUTE_NORMAL); }).ok);
  EXPECT_EQ(attributes(u"\\Temp\\r.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(run([] { return DeleteFileW(u"\\Temp\\r.txt"); }).ok);
  // The file was deleted just above, so setting attributes must fail and must not bring it back.
  expect(run([] { return SetFileAttributesW(u"\\Temp\\r.txt", FILE_ATTRIBUTE_HIDDEN); }), ERROR_FILE_NOT_FOUND, "gone");
}

TEST_F(FilesTest, FileHandles) {
  mkdirs(u"\\kvo");
  std::string read_back;
  DWORD size = 0, existed_error = 0, new_error = 0;
  on_device([&] {
    HANDLE h = CreateFileW(u"\\kvo\\h.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, "hello world", 11, &n, nullptr);
    // After the write the position is 11, at the end. Going back to 6 skips "hello " and leaves
    // "world" to be read.
    SetFilePointer(h, 6, nullptr, FILE_BEGIN);
    char buf[16] = {};
    ReadFile(h, buf, sizeof buf, &n, nullptr);
    // The read asks for 16 bytes but 5 remain; n holds the real count and sets the length of the
    // string.
    read_back.assign(buf, n);
    SetFilePointer(h, 5, nullptr, FILE_BEGIN);
    // The file is cut at the current position, not at a length passed in, so the move to 5 before
    // it leaves "hello".
    SetEndOfFile(h);
    size = GetFileSize(h, nullptr);
    FILETIME created{}, written{};
    EXPECT_TRUE(GetFileTime(h, &created, nullptr, &written));
    // Exact equality works because the simulated clock has not moved on since the file was
    // created.
    EXPECT_EQ(kp::kernel::ticks_of(created), kernel().wall_ticks());
    CloseHandle(h);
    // The first handle was opened without sharing and is closed by now, so this open fails because
    // the file exists and not because it is in use.
    HANDLE again = CreateFileW(u"\\kvo\\h.bin", GENERIC_READ, 0, nullptr, CREATE_NEW, 0, nullptr);
    existed_error = again == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    HANDLE open_always = CreateFileW(u"\\kvo\\h.bin", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    // OPEN_ALWAYS succeeds here and still sets a last error, which tells the caller that the file
    // was already there. It is read before CloseHandle can change it.
    new_error = GetLastError();
    CloseHandle(open_always);
  });
  EXPECT_EQ(read_back, "world");
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(get(u"\\kvo\\h.bin"), "hello");
  EXPECT_EQ(existed_error, static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(new_error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

}  // namespace
