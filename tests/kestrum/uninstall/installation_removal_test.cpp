// The removal on its own, run as a device program against an installation
// on the storage card: the autorun list's filtering, the files it deletes
// and leaves, and what it does when the list cannot be filtered whole.
#include "uninstall/installation_removal.h"

#include <gtest/gtest.h>

#include "uninstall/uninstall_fixture.h"

namespace {

using ktest::UninstallFixture;

class InstallationRemovalTest : public UninstallFixture {
 protected:
  RemovalResult remove_installation(const std::u16string& at) {
    RemovalResult result{};
    run_on_device([&] { result = RemoveInstallation(at); });
    return result;
  }
};

struct ListCase {
  const char* name;
  std::string before;
  std::string after;
};

// Whole lines, however long, each dropped when it names the shell in any
// case or its sibling; every other line goes back byte for byte.
TEST_F(InstallationRemovalTest, TheAutorunListLosesOnlyTheLinesThatNameTheShellsPrograms) {
  const std::string other = kOtherLine;
  const std::string shell = kShellLine;
  const std::string sibling = kSiblingLine;
  const std::string longOther = "RUN \"\\Storage Card\\" + std::string(300, 'a') + ".exe\"\r\n";
  // The name lies past the 252nd character and straddles it.
  const std::string straddling = std::string(246, 'b') + "Kestrum.exe tail\r\n";
  // A long line that names the shell only past its 252nd character goes
  // whole rather than leaving its head behind.
  const std::string namedTail = std::string(252, 'c') + " \\kvo\\Kestrum.exe\"\r\n";
  // The name is at the start of a line far longer than 252 characters.
  const std::string namedHead = "RUN \"\\kvo\\Kestrum.exe\"" + std::string(600, ' ') + "\r\n";
  const std::string withNul = std::string("RUN \"x\0y.exe\"\r\n", 15);
  const ListCase cases[] = {
      {"shell, other, sibling", shell + other + sibling, other},
      {"others around the shell keep their order", "RUN \"a.exe\"\r\n" + shell + "RUN \"b.exe\"\r\n" + sibling,
       "RUN \"a.exe\"\r\nRUN \"b.exe\"\r\n"},
      {"a last line without a line end", other + "RUN \"c.exe\"", other + "RUN \"c.exe\""},
      {"a last shell line without a line end", other + "RUN \"\\kvo\\Kestrum.exe\"", other},
      {"the shell in any case", "RUN \"\\kvo\\kestrum.exe\"\r\nRUN \"\\KVO\\KESTRUM.EXE\"\n" + other, other},
      {"the sibling as written only", "RUN \"\\kvo\\PINDARSEC.EXE\"\r\n", "RUN \"\\kvo\\PINDARSEC.EXE\"\r\n"},
      {"an empty list", "", ""},
      {"a clean list", other + other, other + other},
      {"a long line naming nothing", longOther + shell, longOther},
      {"a name across the 252nd character", straddling + other, other},
      {"a name far into a long line", namedTail + other, other},
      {"a name at the start of a long line", namedHead + other, other},
      {"line ends kept as they are", "RUN \"a.exe\"\n" + shell + "RUN \"b.exe\"\r\r\n\x1a\xe9\r\n",
       "RUN \"a.exe\"\n" "RUN \"b.exe\"\r\r\n\x1a\xe9\r\n"},
      {"a line with a NUL byte", withNul + shell, withNul},
      {"a last line with a NUL byte", shell + withNul.substr(0, 13), withNul.substr(0, 13)},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    put(listPath, c.before);
    EXPECT_EQ(remove_installation(root), RemovalResult::Removed);
    EXPECT_EQ(get(listPath), c.after);
    EXPECT_FALSE(exists(copyPath));
  }
}

TEST_F(InstallationRemovalTest, TheStateFilesAndLinksGoAndEverythingElseStays) {
  install_at(root);
  EXPECT_EQ(remove_installation(root), RemovalResult::Removed);
  EXPECT_EQ(get(listPath), std::string(kOtherLine));
  for (const auto& path : removed_below(root)) EXPECT_FALSE(exists(path)) << kp::text::to_utf8(path);
  for (const auto& path : links) EXPECT_FALSE(exists(path)) << kp::text::to_utf8(path);
  for (const auto& path : kept_below(root)) EXPECT_EQ(get(path), content_of(path)) << kp::text::to_utf8(path);
}

TEST_F(InstallationRemovalTest, ASecondRemovalFindsACleanListAndNothingToDelete) {
  install_at(root);
  ASSERT_EQ(remove_installation(root), RemovalResult::Removed);
  const auto after = snapshot();
  EXPECT_EQ(remove_installation(root), RemovalResult::Removed);
  EXPECT_EQ(snapshot(), after);
}

TEST_F(InstallationRemovalTest, WithoutAnAutorunListNothingIsRemoved) {
  install_at(root);
  remove(listPath);
  const auto before = snapshot();
  EXPECT_EQ(remove_installation(root), RemovalResult::NoAutorunList);
  EXPECT_EQ(snapshot(), before);
}

// The power went after the list was deleted and before its filtered copy
// took its name: the next removal puts the copy in its place and finishes.
TEST_F(InstallationRemovalTest, ARemovalCutBeforeTheCopysRenameIsFinishedByTheNext) {
  install_at(root);
  const std::u16string copyPath = root + u"\\2577\\AUTOUSER.COP";
  put(copyPath, kOtherLine);
  remove(listPath);
  EXPECT_EQ(remove_installation(root), RemovalResult::Removed);
  EXPECT_EQ(get(listPath), std::string(kOtherLine));
  EXPECT_FALSE(exists(copyPath));
  for (const auto& path : removed_below(root)) EXPECT_FALSE(exists(path)) << kp::text::to_utf8(path);
}

// Another installation on the device is not this one's business.
TEST_F(InstallationRemovalTest, OnlyTheGivenRootsFilesAreRemoved) {
  install_at(root);
  install_at(u"");
  EXPECT_EQ(remove_installation(u""), RemovalResult::Removed);
  EXPECT_EQ(get(u"\\2577\\AUTOUSER.DAT"), std::string(kOtherLine));
  for (const auto& path : removed_below(u"")) EXPECT_FALSE(exists(path)) << kp::text::to_utf8(path);
  EXPECT_EQ(get(listPath), std::string(kShellLine) + kOtherLine + kSiblingLine);
  for (const auto& path : removed_below(root)) EXPECT_TRUE(exists(path)) << kp::text::to_utf8(path);
}

// A file that cannot be deleted is passed over; the next one still goes.
TEST_F(InstallationRemovalTest, AFileThatCannotBeDeletedIsSkipped) {
  install_at(root);
  const std::u16string record = root + u"\\kvo\\kestrum.dat";
  set_attributes(record, FILE_ATTRIBUTE_READONLY);
  remove(root + u"\\2577\\AUTORUN.DLL");
  EXPECT_EQ(remove_installation(root), RemovalResult::Removed);
  EXPECT_EQ(get(record), content_of(record));
  EXPECT_FALSE(exists(root + u"\\kvo\\PindarEvent.exe"));
  for (const auto& path : links) EXPECT_FALSE(exists(path)) << kp::text::to_utf8(path);
  EXPECT_EQ(get(listPath), std::string(kOtherLine));
}

// The list is only ever replaced by a whole filtered copy. When none can be
// made, the installation is left as it was rather than half removed: the
// shell would otherwise come back after a hard reset without its state.
TEST_F(InstallationRemovalTest, AListThatCannotBeReadLeavesTheInstallation) {
  install_at(root);
  remove(listPath);
  outside([&] { ASSERT_EQ(device().storage().make_directories(listPath), 0u); });
  const auto before = snapshot();
  EXPECT_EQ(remove_installation(root), RemovalResult::AutorunListKept);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(InstallationRemovalTest, ACopyThatCannotBeCreatedLeavesTheInstallation) {
  install_at(root);
  put(copyPath, "an old copy\r\n");
  set_attributes(copyPath, FILE_ATTRIBUTE_READONLY);
  const auto before = snapshot();
  EXPECT_EQ(remove_installation(root), RemovalResult::AutorunListKept);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(InstallationRemovalTest, ACopyThatCannotBeWrittenWholeLeavesTheInstallation) {
  install_at(root);
  std::string list;
  for (int i = 0; i < 200; ++i) list += "RUN \"\\Storage Card\\tools\\program" + std::to_string(i) + ".exe\"\r\n";
  list += kShellLine;
  put(listPath, list);
  const auto before = snapshot();
  RemovalResult result{};
  {
    ktest::HostFileSizeLimit limit(4096);
    run_on_device([&] { result = RemoveInstallation(root); });
  }
  EXPECT_EQ(result, RemovalResult::AutorunListKept);
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(exists(copyPath));
}

TEST(AutorunLineTest, TheShellInAnyCaseAndTheSiblingAsWrittenMarkALine) {
  const std::pair<std::string_view, bool> cases[] = {
      {"RUN \"\\Storage Card\\kvo\\Kestrum.exe\"", true},
      {"RUN \"\\kvo\\KESTRUM.EXE\"", true},
      {"kEsTrUm.ExE", true},
      {"PindarSec.exe", true},
      {"xKestrum.exey", true},
      {"PINDARSEC.EXE", false},
      {"RUN \"\\kvo\\Kestrum.ex\"", false},
      {"RUN \"\\kvo\\PindarEvent.exe\"", false},
      {"", false},
  };
  for (const auto& [line, named] : cases) EXPECT_EQ(NamesShellProgram(line), named) << line;
}

}  // namespace
