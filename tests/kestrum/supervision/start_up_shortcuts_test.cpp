/*
 * Checks the creation of the shell's three shortcuts on the simulated device. SetUp makes the
 * folders they go into, because a missing folder makes that one shortcut fail, as the second test
 * shows. Each test then runs the creation once and reads the link files back as text.
 */
#include <gtest/gtest.h>

#include "common/device_fixture.h"
#include "supervision/start_up_shortcuts.h"

namespace {

constexpr const char16_t* kProgram = u"\\Storage Card\\kvo\\Kestrum.exe";  // 29 characters

class StartUpShortcutsTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string shortcuts[3] = {u"\\Windows\\StartUp\\Kestrum.lnk",
                                       u"\\Windows\\Start Menu\\Programs\\Kestrum.lnk",
                                       u"\\Windows\\Start Menu\\Kestrum.lnk"};
  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    outside([&] {
      device().storage().make_directories(u"\\Windows\\StartUp");
      device().storage().make_directories(u"\\Windows\\Start Menu\\Programs");
    });
  }
};

TEST_F(StartUpShortcutsTest, MissingShortcutsAreCreatedAndExistingOnesKept) {
  put(shortcuts[1], "elsewhere");
  run_on_device([] { CreateStartUpShortcuts(kProgram); });
  // The number counts the quoted target: 29 characters of path and 2 quotes make 31.
  const std::string expected = "31#\"\\Storage Card\\kvo\\Kestrum.exe\"";
  EXPECT_EQ(get(shortcuts[0]), expected);
  EXPECT_EQ(get(shortcuts[1]), "elsewhere");
  EXPECT_EQ(get(shortcuts[2]), expected);
}

TEST_F(StartUpShortcutsTest, AShortcutThatCannotBeCreatedIsSkipped) {
  // Only the second shortcut lives in this folder; the third lies directly in Start Menu and must
  // still be made after the failure.
  remove(u"\\Windows\\Start Menu\\Programs");
  outside([&] { RemoveDirectoryW(u"\\Windows\\Start Menu\\Programs"); });
  run_on_device([] { CreateStartUpShortcuts(u"\\Kestrum.exe"); });
  EXPECT_EQ(get(shortcuts[0]), "14#\"\\Kestrum.exe\"");
  EXPECT_FALSE(get(shortcuts[1]));
  EXPECT_EQ(get(shortcuts[2]), "14#\"\\Kestrum.exe\"");
}

}  // namespace
