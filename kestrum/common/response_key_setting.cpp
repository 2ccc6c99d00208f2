/*
 * Reads the key text from the registry and hands its digits to ParseResponseKey; opening without
 * create and with a null default, it stores nothing.
 */
#include "common/response_key_setting.h"

#include "common/installation_settings.h"
#include "common/registry_key.h"

std::optional<ResponseKey> ReadResponseKey() {
  const std::u16string keyPath(kInstallationSettingsKey);
  const std::u16string valueName(kResponseKeyValue);
  CRegistryKey key(HKEY_LOCAL_MACHINE, keyPath.c_str(), FALSE);
  const std::u16string text = key.ReadString(valueName.c_str(), nullptr);
  // Hexadecimal digits only: anything wider than a byte is no key.
  std::string digits;
  for (char16_t c : text) {
    // Tested before the cast, which would otherwise turn U+0141 into the digit 'A'.
    if (c > 0x7F) return std::nullopt;
    digits.push_back(static_cast<char>(c));
  }
  return ParseResponseKey(digits);
}
