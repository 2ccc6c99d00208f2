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
