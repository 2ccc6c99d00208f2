/*
 * Starts from the struct's defaults and lays the registry's strings over them.
 */
#include "common/installation_settings.h"

#include "common/registry_key.h"

InstallationSettings ReadInstallationSettings() {
  InstallationSettings settings;
  const std::u16string keyPath(kInstallationSettingsKey);
  const std::u16string valueName(kInitialPasswordValue);
  CRegistryKey key(HKEY_LOCAL_MACHINE, keyPath.c_str(), FALSE);
  std::u16string password = key.ReadString(valueName.c_str(), nullptr);
  // An empty override would leave the administrator functions unguarded.
  if (!password.empty()) settings.initialPassword = std::move(password);
  const std::u16string keyName(kUpdateKeyValue);
  // Unlike the password, this is taken over even when empty, which leaves the key unset as the
  // default does.
  settings.updateKey = key.ReadString(keyName.c_str(), nullptr);
  return settings;
}
