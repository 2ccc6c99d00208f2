#include <gtest/gtest.h>

#include <cstdio>

#include "ce/crt.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/storage.h"
#include "device/image_clock.h"
#include "kernel/time_convert.h"
#include "support/device_fixture.h"

using namespace std::chrono_literals;

namespace {

class DeviceTest : public ktest::DeviceFixture {};

// What a program leaves in files and the registry is there after the emulator
// restarts over the same image.
TEST_F(DeviceTest, FilesAndRegistrySurviveARestartOfTheDevice) {
  add_program(u"writer", [&](const std::u16string&) {
    CreateDirectoryW(u"\\Storage Card\\kvo", nullptr);
    FILE* f = _wfopen(u"\\Storage Card\\kvo\\note.txt", u"w+t");
    fputws(u"kept\n", f);
    fclose(f);
    HKEY key;
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Kestrum", 0, nullptr, 0, 0, nullptr, &key, &disposition);
    DWORD value = 42;
    RegSetValueExW(key, u"Answer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return 0;
  });
  start(u"writer");
  idle();

  make_device();
  std::string text;
  DWORD answer = 0;
  add_program(u"reader", [&](const std::u16string&) {
    FILE* f = _wfopen(u"\\STORAGE CARD\\KVO\\NOTE.TXT", u"rt");
    char line[64] = {};
    if (f && fgets(line, sizeof line, f)) text = line;
    if (f) fclose(f);
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\kestrum", 0, 0, &key) == ERROR_SUCCESS) {
      DWORD size = sizeof answer, type = 0;
      RegQueryValueExW(key, u"answer", nullptr, &type, reinterpret_cast<BYTE*>(&answer), &size);
      RegCloseKey(key);
    }
    return 0;
  });
  start(u"reader");
  idle();
  EXPECT_EQ(text, "kept\n");
  EXPECT_EQ(answer, 42u);
}

// The kernel starts device modules from the device's own storage.
TEST_F(DeviceTest, ModuleOnTheStorageCardRuns) {
  install_module("probe_v1.exe", u"\\Storage Card\\kvo\\Probe.exe");
  auto log = dir_.path() / "probe.log";
  auto p = start(u"\\Storage Card\\kvo\\probe.exe", kp::text::from_utf8("version " + log.string())).process;
  ASSERT_TRUE(p);
  idle();
  std::ifstream in(log);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "version 1");
  EXPECT_EQ(p->module_path(), u"\\Storage Card\\kvo\\Probe.exe");
}

// The update installer copies what lands in its folder; a copy of a file onto
// itself must fail without touching it.
TEST_F(DeviceTest, CopyOfAFileOntoItselfFailsAndKeepsIt) {
  write(u"\\kvo\\update\\app.exe", "payload");
  BOOL ok = TRUE;
  DWORD error = 0;
  add_program(u"copier", [&](const std::u16string&) {
    ok = CopyFileW(u"\\kvo\\update\\app.exe", u"\\KVO\\Update\\APP.exe", FALSE);
    error = GetLastError();
    return 0;
  });
  start(u"copier");
  idle();
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  std::optional<std::string> bytes;
  outside([&] { bytes = device().storage().read_file(u"\\kvo\\update\\app.exe"); });
  EXPECT_EQ(bytes, "payload");
}

TEST_F(DeviceTest, IdentityIsStableAcrossRestartsAndHardResets) {
  const std::u16string id = device().device_id();
  ASSERT_FALSE(id.empty());
  auto read_id = [&] {
    std::optional<std::u16string> v;
    outside([&] { v = device().registry().string(u"HKLM\\Ident", u"DeviceId"); });
    return v;
  };
  EXPECT_EQ(read_id(), id);
  outside([&] { device().registry().reset_to_defaults(); });
  EXPECT_EQ(read_id(), id);
  make_device();
  EXPECT_EQ(device().device_id(), id);
  EXPECT_EQ(read_id(), id);
}

// A fresh image made with a seed gets an identity derived from the seed, so
// that a seeded run replays with the same identity in its logs.
TEST_F(DeviceTest, AFreshImageWithASeedGetsAnIdentityDerivedFromIt) {
  auto fresh_id = [&](const std::string& name, std::uint64_t s) {
    auto o = options();
    o.image = dir_.path() / name;
    o.seed = s;
    make_device(o);
    return device().device_id();
  };
  const auto a = fresh_id("a", 42), b = fresh_id("b", 42), c = fresh_id("c", 43);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(fresh_id("c", 42), c) << "an image keeps the identity it was made with";
  EXPECT_NE(fresh_id("d", 0), fresh_id("e", 0)) << "without a seed every image is another device";
}

// The clock belongs to the image: a fresh simulated image starts at a fixed
// date, a stopped device's clock goes on from where it stopped (a program's
// change included), and a start with a time given starts there.
TEST_F(DeviceTest, TheClockIsTheImagesOwn) {
  auto wall = [&] {
    std::uint64_t t = 0;
    outside([&] { t = kernel().wall_ticks(); });
    return t;
  };
  auto o = options();
  o.image = dir_.path() / "clock";
  make_device(o);
  EXPECT_EQ(wall(), kp::ImageClock::kFreshImageTicks);
  advance(1h);
  outside([&] { kernel().set_wall_ticks(kernel().wall_ticks() + 60 * kp::kernel::kTicksPerSecond); });
  const auto stopped_at = wall();
  make_device(o);
  EXPECT_EQ(wall(), stopped_at);

  o.initial_wall_ticks = 133'000'000'000'000'000ull;
  make_device(o);
  EXPECT_EQ(wall(), o.initial_wall_ticks);

  // A live device's clock went on while it was stopped, as a real one does.
  o.initial_wall_ticks = 0;
  o.mode = kp::kernel::TimeMode::Live;
  device_.reset();
  ASSERT_TRUE(kp::ImageClock(o.image).save(kp::ImageClock::kFreshImageTicks));
  make_device(o);
  const auto live = static_cast<std::int64_t>(wall() - kp::ImageClock::kFreshImageTicks);
  EXPECT_GE(live, 0);
  EXPECT_LT(live, 60 * kp::kernel::kTicksPerSecond);
  device_.reset();
  std::filesystem::remove(o.image / "clock");
  make_device(o);
  EXPECT_LT(std::abs(static_cast<std::int64_t>(wall() - kp::ImageClock::host_ticks())), 60 * kp::kernel::kTicksPerSecond)
      << "a fresh live image starts at the host's time";
}

}  // namespace
