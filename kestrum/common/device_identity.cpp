/*
 * Opens the key once and asks for the second value only if the first is empty.
 */
#include "common/device_identity.h"

#include "common/registry_key.h"

std::u16string ReadDeviceId() {
  CRegistryKey ident(HKEY_LOCAL_MACHINE, u"Ident", FALSE);
  std::u16string id = ident.ReadString(u"DeviceId", nullptr);
  if (id.empty()) id = ident.ReadString(u"Name", nullptr);
  return id;
}
