// Settings of an installation that the programs do not choose themselves.
// Each has a factory value here; a deployment overrides it with a string
// value under HKEY_LOCAL_MACHINE\Software\Kestrum before the shell's first
// start (it is used only when the configuration record is created).
#pragma once

#include <string>
#include <string_view>

inline constexpr std::u16string_view kInstallationSettingsKey = u"Software\\Kestrum";
inline constexpr std::u16string_view kInitialPasswordValue = u"InitialPassword";
inline constexpr std::u16string_view kFactoryInitialPassword = u"80716";
// Its hash, made once (Argon2id, the limits of HashPassword): a first start
// with the factory password then writes it without hashing, which takes a
// handheld seconds. The password is public, so a salt that every such
// installation shares tells nothing that trying the password would not.
inline constexpr std::u16string_view kFactoryInitialPasswordHash =
    u"$argon2id$v=19$m=7168,t=5,p=1$fuiXs2l0d2yTpO6xFHvGQQ$7FuB3IVSWiO4gs82aFpeHWceKLqMlcg7LT+1VRMw7fs";
// The Ed25519 public key (64 hex digits) that every update must be signed
// with; without it updates are installed unsigned. Read at every update.
inline constexpr std::u16string_view kUpdateKeyValue = u"UpdateKey";

struct InstallationSettings {
  std::u16string initialPassword{kFactoryInitialPassword};
  std::u16string updateKey;
};

// The factory values with the deployment's overrides; reads without creating
// anything, so a device that has none keeps none.
InstallationSettings ReadInstallationSettings();
