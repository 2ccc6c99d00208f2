// The shell started from \Windows\StartUp at boot never races the standard
// shell for the front: whatever order the seed gives the ready threads, the
// launcher ends up in front with the task bar and the desktop hidden, at the
// first boot and after a soft reset.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/config_record.h"
#include "common/device_fixture.h"
#include "common/reset_block.h"

using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t kSeedsPerCase = 25;

// Seeds that once showed the desktop in front: 7 and 42 at the first boot,
// 1 after a soft reset.
const std::uint64_t kSeedsThatRaced[] = {1, 7, 42};

class BootOrderTest : public ktest::KestrumDeviceFixture {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string shellPath = root + u"\\kvo\\Kestrum.exe";

  // A card with the shell as it stands after its first start: named in the
  // card's start-up list, its autorun copy made, its shortcut in StartUp.
  void install_with_seed(std::uint64_t s) {
    seed = s;
    make_device();
    install_module("Kestrum.exe", shellPath);
    install_module("Taskrail.exe", root + u"\\kvo\\Taskrail.exe");
    install_module("Kestrum.exe", root + u"\\2577\\autorun.exe");
    ConfigRecord record;
    SetText(record.slots[0].path, u"\\Windows\\calc.exe");
    put_bytes(root + u"\\kvo\\kestrum.dat", record.Encode());
    ResetBlock block;
    block.lastTime = {2025, 12, 1, 21, 8, 0, 0, 0};
    put_bytes(root + u"\\2577\\AUTORUN.DLL", block.Encode());
    put(root + u"\\2577\\AUTOUSER.DAT", "RUN \"" + kp::text::to_utf8(shellPath) + "\"\r\n");
    const std::string target = "\"" + kp::text::to_utf8(shellPath) + "\"";
    put(u"\\Windows\\StartUp\\Kestrum.lnk", std::to_string(target.size()) + "#" + target);
  }

  // What is wrong with the screen, or empty when the launcher is in front
  // and the standard shell hidden.
  std::string front_fault() {
    const HWND launcher = find(u"", u"Kestrum");
    if (!launcher) return "no launcher";
    if (foreground() != launcher) {
      const auto front = info(foreground());
      return "'" + (front ? kp::text::to_utf8(front->title) : std::string("nothing")) + "' in front";
    }
    for (const char16_t* shellClass : {u"HHTaskBar", u"DesktopExplorerWindow"}) {
      const auto w = info(find(shellClass, u""));
      if (w && w->visible) return kp::text::to_utf8(shellClass) + " visible";
    }
    return {};
  }

  void check_boots(std::uint64_t s) {
    install_with_seed(s);
    device().boot();
    advance(3s);
    EXPECT_EQ(front_fault(), "") << "seed " << s << ", first boot";
    EXPECT_EQ(instances(shellPath), 1) << "seed " << s;
    device().reset_soft();
    advance(3s);
    EXPECT_EQ(front_fault(), "") << "seed " << s << ", after a soft reset";
  }
};

TEST_F(BootOrderTest, TheSeedsThatRacedBootWithTheLauncherInFront) {
  for (std::uint64_t s : kSeedsThatRaced) check_boots(s);
}

// A sweep of 200 seeds in eight cases, so that ctest runs them side by side.
class BootOrderSweep : public BootOrderTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(BootOrderSweep, EverySeedBootsWithTheLauncherInFront) {
  const std::uint64_t first = GetParam() * kSeedsPerCase + 1;
  for (std::uint64_t s = first; s < first + kSeedsPerCase; ++s) check_boots(s);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BootOrderSweep, ::testing::Range<std::uint64_t>(0, 8));

}  // namespace
