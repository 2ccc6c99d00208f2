/*
 * Checks how a program's path splits: the root ends before the first backslash from index two on,
 * the folder before the last one, and a path without a backslash gives a lone backslash as its
 * folder.
 */
#include <gtest/gtest.h>

#include "base/text.h"
#include "common/install_paths.h"

namespace {

TEST(InstallPathsTest, RootIsThePathUpToTheFirstBackslashFromIndexTwo) {
  struct Case {
    std::u16string program;
    std::u16string root;
    std::u16string folder;
  };
  const Case cases[] = {
      {u"\\Storage Card\\kvo\\Kestrum.exe", u"\\Storage Card", u"\\Storage Card\\kvo"},
      {u"\\Kestrum.exe", u"", u""},
      {u"\\Storage Card\\2577\\autorun.exe", u"\\Storage Card", u"\\Storage Card\\2577"},
      {u"\\kvo\\Kestrum.exe", u"\\kvo", u"\\kvo"},
      {u"\\\\x\\Kestrum.exe", u"\\\\x", u"\\\\x"},  // a backslash at index 1 does not count
      {u"\\a\\b", u"\\a", u"\\a"},
      {u"Kestrum.exe", u"", u"\\"},
      {u"", u"", u"\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstallRootOf(c.program), c.root) << kp::text::to_utf8(c.program);
    EXPECT_EQ(ProgramFolderOf(c.program), c.folder) << kp::text::to_utf8(c.program);
  }
  // An empty root still works as a prefix, since the record's path begins with its own backslash.
  EXPECT_EQ(InstallRootOf(u"\\Kestrum.exe") + std::u16string(kConfigRecordPath), u"\\kvo\\kestrum.dat");
}

}  // namespace
