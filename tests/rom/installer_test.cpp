// The package installer records what it installed where the shell looks.
#include <gtest/gtest.h>

#include "ce/registry.h"
#include "rom/installer/cabinet.h"
#include "rom_fixture.h"

namespace {

// Lets the tests judge an install by what it leaves on the device: the registry value through
// instl, the files through file.
class Installer : public romtest::RomFixture {
 protected:
  // HKLM\Software\Apps\<name> "Instl", or -1 when the key or value is missing.
  long instl(const std::u16string& name) {
    long value = -1;
    // The registry is read by a small program on the device, which hands its result back through
    // the captured value. run waits until the device has settled, so value is set before instl
    // returns it.
    add_program(u"reader", [&](const std::u16string&) {
      HKEY key = nullptr;
      const std::u16string path = u"Software\\Apps\\" + name;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
      // size goes in as the room in v and comes back as the bytes stored. A value of another type
      // than REG_DWORD counts as missing, so instl still gives -1.
      DWORD v = 0, size = sizeof v, type = 0;
      if (RegQueryValueExW(key, u"Instl", nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS &&
          type == REG_DWORD)
        value = static_cast<long>(v);
      RegCloseKey(key);
      return 0;
    });
    run(u"\\Windows\\reader.exe");
    return value;
  }
  std::string cabinet() {
    const std::vector<std::pair<std::string, std::string>> files = {{"reader.exe", "code"}};
    return kp::rom::make_cabinet(files);
  }
  // A missing file gives no value, an empty file gives an empty string, and the tests rely on that
  // difference.
  std::optional<std::string> file(const std::u16string& path) {
    std::optional<std::string> bytes;
    outside([&] { bytes = device().storage().read_file(path); });
    return bytes;
  }
};

TEST_F(Installer, PutsThePackagesFilesInItsFolderAndRemovesTheCab) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"reader.exe", "code"}, {"help/reader.htm", "<p>help</p>"}, {"empty.dat", ""}};
  write(u"\\Temp\\Reader.CAB", kp::rom::make_cabinet(files));
  auto r = run(kp::rom::kInstallerPath, u"\"\\Temp\\Reader.CAB\"");
  ASSERT_TRUE(r.process);
  EXPECT_EQ(r.process->exit_code(), 0u);
  EXPECT_EQ(file(u"\\Program Files\\Reader\\reader.exe"), "code");
  // The slash in the cabinet's name becomes a folder, which the installer has to create.
  EXPECT_EQ(file(u"\\Program Files\\Reader\\help\\reader.htm"), "<p>help</p>");
  // This fails if empty.dat was skipped, since a missing file does not equal "".
  EXPECT_EQ(file(u"\\Program Files\\Reader\\empty.dat"), "");
  EXPECT_FALSE(file(u"\\Temp\\Reader.CAB")) << "an installed CAB is removed";

  // Told to keep it, the installer leaves the CAB where it was.
  write(u"\\Temp\\Maps.cab", cabinet());
  r = run(kp::rom::kInstallerPath, u"/delete 0 \\Temp\\Maps.cab");
  EXPECT_EQ(r.process->exit_code(), 0u);
  EXPECT_EQ(file(u"\\Program Files\\Maps\\reader.exe"), "code");
  EXPECT_TRUE(file(u"\\Temp\\Maps.cab"));
}

// The three names leave by a parent step, by an absolute path, and by going one folder down and
// two up, which a check of the first part alone would miss.
TEST_F(Installer, RefusesACabWhoseNamesLeaveThePackageFolder) {
  for (const char* name : {"../escape.exe", "\\Windows\\shell.exe", "a/../../b.exe"}) {
    SCOPED_TRACE(name);
    const std::vector<std::pair<std::string, std::string>> files = {{"ok.txt", "fine"}, {name, "bad"}};
    write(u"\\Temp\\Evil.cab", kp::rom::make_cabinet(files));
    auto r = run(kp::rom::kInstallerPath, u"\\Temp\\Evil.cab");
    EXPECT_NE(r.process->exit_code(), 0u);
    EXPECT_EQ(instl(u"Evil"), -1);
    // ok.txt comes first in the cabinet and is harmless by itself. Its absence shows that one bad
    // name refuses the whole package and leaves nothing half installed.
    EXPECT_FALSE(file(u"\\Program Files\\Evil\\ok.txt"));
    EXPECT_FALSE(file(u"\\Program Files\\escape.exe"));
  }
}

TEST_F(Installer, RecordsWholeCabinetsUnderTheirName) {
  struct Case {
    const char16_t* path;
    const char16_t* args;  // null: the path, quoted
    const char16_t* name;
  };
  const Case cases[] = {
      {u"\\kvo\\update\\Reader.CAB", nullptr, u"Reader"},
      {u"\\My Documents\\Stock Count.cab", u"\\My Documents\\Stock Count.cab", u"Stock Count"},
      {u"\\Temp\\Maps.v2.cab", u"/noui \"\\Temp\\Maps.v2.cab\"", u"Maps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.path));
    write(c.path, cabinet());
    // Rows without arguments of their own pass the quoted path; the others try an unquoted path
    // with a space, and an option in front.
    const std::u16string args = c.args ? c.args : u"\"" + std::u16string(c.path) + u"\"";
    auto r = run(kp::rom::kInstallerPath, args);
    ASSERT_TRUE(r.process);
    EXPECT_TRUE(r.process->ended());
    EXPECT_EQ(r.process->exit_code(), 0u);
    // The value is stored under the package name, so Maps.v2.cab is recorded as Maps.
    EXPECT_EQ(instl(c.name), 1);
  }
}

TEST_F(Installer, RefusesWhatIsNotAWholeCabinet) {
  const std::string cab = cabinet();
  struct Case {
    const char16_t* path;
    std::string bytes;  // empty: no file
  };
  const Case cases[] = {
      {u"\\Temp\\Notes.cab", "just some text, not a cabinet at all"},
      {u"\\Temp\\Cut.cab", cab.substr(0, cab.size() - 2)},
      {u"\\Temp\\Missing.cab", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.path));
    // An empty entry writes nothing, which makes Missing.cab a path without a file.
    if (!c.bytes.empty()) write(c.path, c.bytes);
    auto r = run(kp::rom::kInstallerPath, c.path);
    ASSERT_TRUE(r.process);
    EXPECT_NE(r.process->exit_code(), 0u);
    std::u16string name(c.path);
    // Cuts the 6 characters of "\Temp\" and the 4 of ".cab": "\Temp\Notes.cab" has 15, so 5 remain
    // from position 6, "Notes".
    name = name.substr(6, name.size() - 10);
    EXPECT_EQ(instl(name), -1);
  }
  // Starting without any CAB is a failure too, not a silent success.
  auto none = run(kp::rom::kInstallerPath, u"");
  EXPECT_NE(none.process->exit_code(), 0u);
}

}  // namespace
