/*
 * Checks the readers of the initial password and the device's id: each case deletes the key,
 * stores its values from outside, runs the reader in a device program and then looks at the
 * registry again. An empty value counts as a missing one, and reading must not create what it
 * looks for.
 */
#include <gtest/gtest.h>

#include "common/device_identity.h"
#include "common/installation_settings.h"
#include "device_fixture.h"

namespace {

class InstallationTest : public ktest::KestrumDeviceFixture {
 protected:
  // The result is not checked, since the key may not exist yet. `sub` is relative to
  // HKEY_LOCAL_MACHINE, whereas set_text takes the path with its HKLM prefix.
  void remove_key(const char16_t* sub) {
    with([&] { return RegDeleteKeyW(HKEY_LOCAL_MACHINE, sub); });
  }
  void set_text(const char16_t* key, const char16_t* name, const char16_t* text) {
    ASSERT_EQ(with([&] { return reg().set_string(key, name, text); }), ERROR_SUCCESS);
  }
};

TEST_F(InstallationTest, InitialPasswordIsTheFactoryValueUnlessTheDeploymentSetsOne) {
  struct Case {
    const char* what;
    const char16_t* stored;  // null: no value
    std::u16string expected;
  };
  const Case cases[] = {
      {"none", nullptr, u"80716"},
      {"set", u"4711", u"4711"},
      {"empty", u"", u"80716"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    remove_key(u"Software\\Kestrum");
    if (c.stored) set_text(u"HKLM\\Software\\Kestrum", u"InitialPassword", c.stored);
    InstallationSettings got;
    run_on_device([&] { got = ReadInstallationSettings(); });
    EXPECT_EQ(got.initialPassword, c.expected);
    EXPECT_EQ(reg().values(u"HKLM\\Software\\Kestrum").has_value(), c.stored != nullptr) << "read creates nothing";
  }
}

TEST_F(InstallationTest, DeviceIdIsTheDevicesIdentityElseItsName) {
  struct Case {
    const char* what;
    const char16_t* deviceId;  // null: no value
    const char16_t* name;
    std::u16string expected;
  };
  const Case cases[] = {
      {"both", u"PPC-0042", u"Handheld7", u"PPC-0042"},
      {"name only", nullptr, u"Handheld7", u"Handheld7"},
      {"empty id", u"", u"Handheld7", u"Handheld7"},
      {"neither", nullptr, nullptr, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, "name only" would still find PPC-0042 from the case before.
    remove_key(u"Ident");
    if (c.deviceId) set_text(u"HKLM\\Ident", u"DeviceId", c.deviceId);
    if (c.name) set_text(u"HKLM\\Ident", u"Name", c.name);
    // A text no case expects, so "neither" passes only if the reader really returned an empty one.
    std::u16string got = u"unset";
    run_on_device([&] { got = ReadDeviceId(); });
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(reg().value(u"HKLM\\Ident", u"DeviceId").has_value(), c.deviceId != nullptr);
  }
}

}  // namespace
