// A simulated kernel with a registry over a file in a temporary image.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ce/registry.h"
#include "registry/registry.h"
#include "support/kernel_fixture.h"

namespace ktest {

// Owns the registry under test and ties its life to the simulated kernel: it is created after the
// kernel is up and destroyed before the kernel goes. The helpers run their registry calls through
// with(), so a test body can use them without holding the baton itself.
class RegistryFixture : public KernelFixture {
 public:
  void SetUp() override {
    KernelFixture::SetUp();
    start_registry();
  }
  void TearDown() override {
    registry_.reset();
    KernelFixture::TearDown();
  }

  std::filesystem::path registry_file() const { return dir_.path() / "image" / "registry.txt"; }
  void start_registry() { registry_ = std::make_unique<kp::registry::Registry>(kernel(), registry_file()); }
  // The emulator stops and starts again over the same image.
  void restart_registry() {
    // Destroying the old registry first matters: a plain assignment would construct the new one
    // while the old one was still alive over the same file.
    registry_.reset();
    start_registry();
  }
  kp::registry::Registry& reg() { return *registry_; }

  // Runs the registry calls in fn with the baton, as an outside caller.
  template <class Fn>
  auto with(Fn fn) {
    // The result is default-constructed and then assigned, so fn must return a value; a call
    // returning void does not compile here.
    decltype(fn()) r{};
    outside([&] { r = fn(); });
    return r;
  }

  HKEY create(HKEY parent, const std::u16string& sub, DWORD* disposition = nullptr) {
    HKEY k = nullptr;
    const LONG r = with([&] {
      return RegCreateKeyExW(parent, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k,
                             disposition);
    });
    EXPECT_EQ(r, ERROR_SUCCESS) << kp::text::to_utf8(sub);
    return k;
  }
  LONG set(HKEY k, const std::u16string& name, DWORD type, const std::vector<BYTE>& data) {
    return with([&] {
      return RegSetValueExW(k, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    });
  }
  LONG close(HKEY k) {
    return with([&] { return RegCloseKey(k); });
  }

  // Builds REG_SZ data as UTF-16 with the low byte first, plus a two-byte terminator: u"A" becomes
  // 41 00 00 00.
  static std::vector<BYTE> sz(std::u16string_view s) {
    std::vector<BYTE> out;
    for (char16_t c : s) {
      out.push_back(static_cast<BYTE>(c & 0xFF));
      out.push_back(static_cast<BYTE>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
  }
  // Lowest byte first: 0x01020304 becomes 04 03 02 01.
  static std::vector<BYTE> dword(DWORD d) {
    return {static_cast<BYTE>(d), static_cast<BYTE>(d >> 8), static_cast<BYTE>(d >> 16), static_cast<BYTE>(d >> 24)};
  }

  std::unique_ptr<kp::registry::Registry> registry_;
};

}  // namespace ktest
