// The battery pulled at each durable write of a program: booted again from
// its image, the device holds exactly the writes made before the cut, each
// whole, and none after.
#include <gtest/gtest.h>

#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/storage.h"
#include "support/device_fixture.h"

namespace {

class PowerCutTest : public ktest::DeviceFixture {
 protected:
  // Six writes, one a step: a folder, a file created, its bytes, a registry
  // value, the file renamed, the renamed file deleted.
  void add_writer() {
    add_program(u"writer", [](const std::u16string&) {
      CreateDirectoryW(u"\\Temp\\cut", nullptr);
      HANDLE f = CreateFileW(u"\\Temp\\cut\\a.dat", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
      DWORD written = 0;
      if (f != INVALID_HANDLE_VALUE) {
        WriteFile(f, "abcdef", 6, &written, nullptr);
        CloseHandle(f);
      }
      HKEY key = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Comm", 0, 0, &key) == ERROR_SUCCESS) {
        const DWORD value = 7;
        RegSetValueExW(key, u"CutMark", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
      }
      MoveFileW(u"\\Temp\\cut\\a.dat", u"\\Temp\\cut\\b.dat");
      DeleteFileW(u"\\Temp\\cut\\b.dat");
      return 0;
    });
  }
  // What the image holds, one letter a fact: folder, a, a's bytes, mark, b.
  std::string state() {
    std::string s;
    outside([&] {
      auto& st = device().storage();
      s += st.host_path(u"\\Temp\\cut") ? "F" : "";
      const auto a = st.read_file(u"\\Temp\\cut\\a.dat");
      s += a ? (a->empty() ? "a" : (*a == "abcdef" ? "A" : "?")) : "";
      s += device().registry().dword(u"HKLM\\Comm", u"CutMark") ? "M" : "";
      s += st.read_file(u"\\Temp\\cut\\b.dat") ? "B" : "";
    });
    return s;
  }
};

TEST_F(PowerCutTest, TheImageHoldsTheWritesBeforeTheCutAndNoneAfter) {
  add_writer();
  const auto before = device().durable_writes();
  start(u"writer");
  idle();
  EXPECT_EQ(device().durable_writes() - before, 6u);
  EXPECT_FALSE(device().power_lost());
  EXPECT_EQ(state(), "FM");

  // After the n-th write: what a reboot of the image finds.
  const char* const expected[] = {"", "F", "Fa", "FA", "FAM", "FMB", "FM"};
  for (std::uint64_t n = 0; n <= 6; ++n) {
    SCOPED_TRACE("cut after write " + std::to_string(n));
    device_.reset();
    std::filesystem::remove_all(dir_.path() / "image");
    make_device();
    add_writer();
    device().lose_power_after(n);
    start(u"writer");
    idle();
    EXPECT_EQ(device().power_lost(), n < 6);
    make_device();
    EXPECT_EQ(state(), expected[n]);
  }
}

}  // namespace
