/*
 * Checks the parts of the installer that work on plain strings and need no device. A command line
 * is parsed into a CAB path and a quiet flag, and the path's file name gives the package name. For
 * the cabinet format, make_cabinet builds an archive in memory; check_cabinet then has to accept
 * it whole and refuse damaged copies of it. The last test reads the archive's raw bytes, so that
 * builder and checker cannot simply agree on a wrong layout.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/text.h"
#include "rom/installer/cabinet.h"
#include "rom/installer/install_request.h"

namespace {

using kp::rom::CabinetCheck;

// Options come before the path and match in either case, and the 0 after /delete belongs to that
// option. An unquoted path runs to the end of the line, spaces included. A line that yields no
// path is refused.
TEST(InstallRequest, Parse) {
  struct Case {
    const char16_t* line;
    const char* path;  // null: refused
    bool quiet;
  };
  const Case cases[] = {
      {u"\"\\kvo\\update\\Reader.CAB\"", "\\kvo\\update\\Reader.CAB", false},
      {u"\\My Documents\\My App.cab", "\\My Documents\\My App.cab", false},
      {u"/noui \"\\Temp\\a.cab\"", "\\Temp\\a.cab", true},
      {u"/noaskdest /delete 0 /silent \\Temp\\a.cab", "\\Temp\\a.cab", true},
      {u"/NOUI", nullptr, false},
      {u"  ", nullptr, false},
      {u"\"\"", nullptr, false},
  };
  for (const Case& c : cases) {
    const auto r = kp::rom::InstallRequest::parse(c.line);
    ASSERT_EQ(r.has_value(), c.path != nullptr) << kp::text::to_utf8(c.line);
    // A refused line has no request to look into; the assertion above has already confirmed that
    // this was expected.
    if (!r) continue;
    EXPECT_EQ(kp::text::to_utf8(r->cab_path), c.path);
    EXPECT_EQ(r->quiet, c.quiet);
  }
}

TEST(InstallRequest, PackageNameIsTheFileNameUpToItsFirstDot) {
  EXPECT_EQ(kp::rom::package_name(u"\\kvo\\update\\Reader.CAB"), u"Reader");
  EXPECT_EQ(kp::rom::package_name(u"\\Temp\\Reader.v2.cab"), u"Reader");
  EXPECT_EQ(kp::rom::package_name(u"Tool.cab"), u"Tool");
  // A name that starts with its dot leaves an empty package name.
  EXPECT_EQ(kp::rom::package_name(u"\\Temp\\.cab"), u"");
}

TEST(Cabinet, MadeCabinetsPassAndDamagedOnesFail) {
  // A cabinet data block holds at most 32768 bytes before compression, so 70000 bytes need three
  // blocks and exercise the splitting.
  const std::vector<std::pair<std::string, std::string>> files = {{"app.exe", std::string(70000, 'x')},
                                                                   {"readme.txt", "hello"}};
  const std::string cab = kp::rom::make_cabinet(files);
  // The second argument is the size of the whole file, given apart from the bytes at hand.
  EXPECT_EQ(kp::rom::check_cabinet(cab, cab.size()), CabinetCheck::Ok);
  // A copy cut short, a foreign file, a header alone.
  EXPECT_EQ(kp::rom::check_cabinet(cab, cab.size() - 1), CabinetCheck::Truncated);
  EXPECT_EQ(kp::rom::check_cabinet("PK\x03\x04 not a cabinet at all, but long enough", 44),
            CabinetCheck::NotCabinet);
  // Twenty bytes are less than the 36-byte cabinet header, so this is refused whatever the file
  // size says.
  EXPECT_EQ(kp::rom::check_cabinet(std::string_view(cab).substr(0, 20), cab.size()), CabinetCheck::NotCabinet);
  std::string no_files = cab;
  // Offset 28 holds the 16-bit file count; a cabinet with no files is refused although its
  // signature is intact.
  no_files[28] = no_files[29] = 0;
  EXPECT_EQ(kp::rom::check_cabinet(no_files, no_files.size()), CabinetCheck::NotCabinet);
}

TEST(Cabinet, FileEntriesAndDataAreWhereTheHeaderSays) {
  const std::vector<std::pair<std::string, std::string>> files = {{"a.txt", "AAA"}, {"b.txt", "BB"}};
  const std::string cab = kp::rom::make_cabinet(files);
  // Reads a little-endian number. The casts to unsigned char keep bytes of 0x80 and above from
  // being sign-extended into the higher bits.
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(cab[at]) |
                                      static_cast<unsigned char>(cab[at + 1]) << 8 |
                                      static_cast<unsigned char>(cab[at + 2]) << 16 |
                                      static_cast<unsigned char>(cab[at + 3]) << 24);
  };
  const std::uint32_t files_at = u32(16);
  // A file entry has 16 bytes of fixed fields and then its name. The explicit length 6 keeps the
  // closing NUL in the comparison.
  EXPECT_EQ(cab.substr(files_at + 16, 6), std::string("a.txt\0", 6));
  // The first folder entry follows the 36-byte header and begins with the offset of its data.
  const std::uint32_t data_at = u32(36);
  // First data block: checksum, sizes, then the bytes of a.txt.
  EXPECT_EQ(cab.substr(data_at + 8, 3), "AAA");
  EXPECT_EQ(u32(8), cab.size());
}

}  // namespace
