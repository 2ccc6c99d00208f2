// Device paths: what parses, what is refused, and that nothing refused ever
// reaches the host outside the image.
#include <gtest/gtest.h>

#include "base/text.h"
#include "ce/crt.h"
#include "storage/device_path.h"
#include "storage/wildcard.h"
#include "support/storage_fixture.h"

using kp::storage::DevicePath;
using kp::storage::Wildcard;

namespace {

std::string u8(std::u16string_view s) { return kp::text::to_utf8(s); }

TEST(DevicePath, ComponentsAndRefusals) {
  // A row with an error expects a refusal, and its parts are not looked at; a row with 0 expects
  // exactly these parts.
  struct Case {
    std::u16string text;
    DWORD error;  // 0: parses
    std::vector<std::u16string> parts;
    bool trailing = false;
  } cases[] = {
      {u"\\Windows\\StartUp", 0, {u"Windows", u"StartUp"}},
      {u"\\", 0, {}},
      {u"\\kvo\\update\\", 0, {u"kvo", u"update"}, true},
      {u"\\\\kvo\\\\kestrum.dat", 0, {u"kvo", u"kestrum.dat"}},
      {u"data.db", 0, {u"data.db"}},  // no current folder: from the root
      {u"\\Storage Card\\kvo\\Kestrum.exe", 0, {u"Storage Card", u"kvo", u"Kestrum.exe"}},
      {u"\\My Documents\\caf\u00e9 \u20ac.txt", 0, {u"My Documents", u"caf\u00e9 \u20ac.txt"}},
      {u"", ERROR_PATH_NOT_FOUND, {}},
      {u"\\kvo\\..\\..\\etc\\passwd", ERROR_INVALID_NAME, {}},
      {u"\\..", ERROR_INVALID_NAME, {}},
      {u"\\kvo\\.", ERROR_INVALID_NAME, {}},
      {u"\\kvo/..\\x", ERROR_INVALID_NAME, {}},
      {u"/etc/passwd", ERROR_INVALID_NAME, {}},
      {u"\\a:b", ERROR_INVALID_NAME, {}},
      {u"\\a|b", ERROR_INVALID_NAME, {}},
      {u"\\a\"b", ERROR_INVALID_NAME, {}},
      {u"\\a<b>", ERROR_INVALID_NAME, {}},
      {std::u16string(u"\\a\0b", 4), ERROR_INVALID_NAME, {}},
      {u"\\a\tb", ERROR_INVALID_NAME, {}},
      {u"\\STAT*", ERROR_INVALID_NAME, {}},  // wildcards only where a search allows them
      {u"\\lone\xD800", ERROR_INVALID_NAME, {}},
      {u"\\" + std::u16string(256, u'n'), ERROR_INVALID_NAME, {}},
      {u"\\" + std::u16string(MAX_PATH, u'n'), ERROR_INVALID_NAME, {}},
  };
  // Repeated separators count as one, and one at the end is remembered, except for the root
  // itself. A slash is no separator and is refused, as are "." and ".." wherever they stand. The
  // row with the zero character gives its length, 4, because the text would otherwise end at "\a".
  // A half surrogate pair and a name of 256 characters are refused too.
  for (const auto& c : cases) {
    DWORD error = 0;
    auto p = DevicePath::parse(c.text, error);
    if (c.error) {
      EXPECT_FALSE(p) << u8(c.text);
      EXPECT_EQ(error, c.error) << u8(c.text);
      // There is no path to look into after a refusal.
      continue;
    }
    ASSERT_TRUE(p) << u8(c.text);
    EXPECT_EQ(p->components(), c.parts) << u8(c.text);
    EXPECT_EQ(p->trailing_separator(), c.trailing) << u8(c.text);
  }
}

TEST(DevicePath, WildcardsOnlyInTheLastComponentOfASearch) {
  DWORD error = 0;
  EXPECT_TRUE(DevicePath::parse(u"\\kvo\\STAT*", error, DevicePath::Wildcards::InLastComponent));
  EXPECT_TRUE(DevicePath::parse(u"\\kvo\\update\\*.CAB", error, DevicePath::Wildcards::InLastComponent));
  EXPECT_FALSE(DevicePath::parse(u"\\k*\\STAT", error, DevicePath::Wildcards::InLastComponent));
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_NAME));
  // The separator behind the star makes it a folder to go into, not a name to search for, so it is
  // refused although no component follows.
  EXPECT_FALSE(DevicePath::parse(u"\\kvo\\*\\", error, DevicePath::Wildcards::InLastComponent));
}

// A host name becomes a device name only if a device path could spell it. A backslash or colon
// would be read as something else, and 0xff can't occur in UTF-8, so these give no name.
TEST(DevicePath, HostNamesTheDeviceCannotSeeStayHidden) {
  EXPECT_EQ(DevicePath::name_from_host("kestrum.dat"), u"kestrum.dat");
  EXPECT_EQ(DevicePath::name_from_host("caf\xc3\xa9"), u"caf\u00e9");
  EXPECT_FALSE(DevicePath::name_from_host("a\\b"));
  EXPECT_FALSE(DevicePath::name_from_host("a:b"));
  EXPECT_FALSE(DevicePath::name_from_host("bad\xff"));
  // Device paths refuse "|" as well, so a host file named like this can't be seen from the device
  // or clash with a file made there.
  EXPECT_FALSE(DevicePath::name_from_host("|kp-1-2"));
}

// A star may stand for nothing, so STAT* matches stat, while a question mark needs exactly one
// character. The pattern must cover the whole name: *.CAB does not match Reader.cab.txt. A final
// ".*" also matches a name without a dot, as kestrum.* does with kestrum. Case is ignored beyond
// ASCII as well.
TEST(Wildcard, DeviceMatchingRules) {
  struct Case {
    const char16_t* pattern;
    const char16_t* name;
    bool match;
  } cases[] = {
      {u"*", u"anything.txt", true},
      {u"*", u"noext", true},
      {u"*.*", u"noext", true},
      {u"*.*", u"a.b.c", true},
      {u"STAT*", u"STAT0001", true},
      {u"STAT*", u"stat", true},
      {u"STAT*", u"xSTAT", false},
      {u"*.CAB", u"Reader.cab", true},
      {u"*.CAB", u"Reader.cab.txt", false},
      {u"*.cab", u"READER.CAB", true},
      {u"?", u"a", true},
      {u"?", u"ab", false},
      {u"a?c", u"abc", true},
      {u"a?c", u"ac", false},
      {u"*.rou", u"route.rou", true},
      {u"*.rou", u"route.rout", false},
      {u"kestrum.*", u"kestrum", true},
      {u"kestrum.*", u"Kestrum.DAT", true},
      {u"*a*b*c", u"xxaxxbxxc", true},
      {u"*a*b*c", u"xxaxxcxxb", false},
      {u"\u00e9t\u00e9*", u"\u00c9T\u00c9.txt", true},
      {u"update.ini", u"UPDATE.INI", true},
      {u"update.ini", u"update.inix", false},
  };
  // The name xxaxxcxxb fails against *a*b*c because the parts must come in order: its b is the
  // last character and no c follows.
  for (const auto& c : cases)
    EXPECT_EQ(Wildcard(c.pattern).matches(c.name), c.match) << u8(c.pattern) << " vs " << u8(c.name);
  // The text ahead of the first wildcard, in capitals. It is empty when the pattern starts with a
  // wildcard.
  EXPECT_EQ(Wildcard(u"stat*").folded_prefix(), u"STAT");
  EXPECT_EQ(Wildcard(u"*.cab").folded_prefix(), u"");
}

TEST(Wildcard, HostilePatternsStayLinear) {
  // The name has no b, so the match must fail. No time is measured: a matcher that tried every way
  // to share the letters out among the stars would simply not finish in useful time.
  const std::u16string name(200, u'a');
  EXPECT_FALSE(Wildcard(u"*a*a*a*a*a*a*a*a*a*a*a*a*b").matches(name));
}

class RefusedPaths : public ktest::StorageFixture {};

TEST_F(RefusedPaths, NothingEscapesTheImage) {
  // A path that climbed out of the image could leave its file here; the second check at the end
  // covers the image folder itself.
  const auto outside_file = dir_.path() / "escaped";
  struct Case {
    std::u16string path;
  } cases[] = {
      {u"\\..\\escaped"}, {u"\\Temp\\..\\..\\escaped"}, {u"/escaped"}, {u"\\Temp/../../escaped"}, {u"\\Temp\\a:b"}};
  for (const auto& c : cases) {
    DWORD create_dir = 0, open_error = 0, copy_error = 0;
    // Starts as a pointer that is not null, so the null expected below must come from _wfopen. It
    // is not used as a file.
    FILE* f = reinterpret_cast<FILE*>(1);
    on_device([&] {
      // Three different ways to make something at the path, each with its error read before the
      // next call can replace it.
      CreateDirectoryW(c.path.c_str(), nullptr);
      create_dir = GetLastError();
      f = _wfopen(c.path.c_str(), u"w+b");
      open_error = GetLastError();
      CopyFileW(u"\\Windows\\tester.exe", c.path.c_str(), FALSE);
      copy_error = GetLastError();
    });
    EXPECT_EQ(create_dir, static_cast<DWORD>(ERROR_INVALID_NAME)) << u8(c.path);
    EXPECT_EQ(f, nullptr) << u8(c.path);
    EXPECT_EQ(open_error, static_cast<DWORD>(ERROR_INVALID_NAME)) << u8(c.path);
    EXPECT_EQ(copy_error, static_cast<DWORD>(ERROR_INVALID_NAME)) << u8(c.path);
  }
  // Looked at from the host after all the paths were tried, because an error code alone does not
  // prove that nothing was written.
  EXPECT_FALSE(std::filesystem::exists(outside_file));
  EXPECT_FALSE(std::filesystem::exists(image() / "escaped"));
}

}  // namespace
