/*
 * Opens a registry key in the constructor, holds the handle for reads and writes, and gives it
 * back in Close or the destructor. A read that gets no value falls back to its default and, as a
 * rule, stores it through the matching write, so reading can change the registry. A failed open
 * leaves the handle null, which the reads and writes test before they touch the registry.
 */
#include "common/registry_key.h"

#include <vector>

namespace {

std::size_t TextLength(LPCWSTR s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

}  // namespace

CRegistryKey::CRegistryKey(HKEY parent, LPCWSTR subKey, BOOL create) {
  HKEY key = nullptr;
  LONG result = 0;
  if (create) {
    result = RegCreateKeyExW(parent, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                             &m_disposition);
  } else {
    result = RegOpenKeyExW(parent, subKey, 0, KEY_ALL_ACCESS, &key);
  }
  m_key = result == ERROR_SUCCESS ? key : nullptr;
}

CRegistryKey::~CRegistryKey() { Close(); }

void CRegistryKey::Close() {
  if (m_key) RegCloseKey(m_key);
  // Clearing the handle lets the destructor run after an explicit Close without closing it twice.
  m_key = nullptr;
}

DWORD CRegistryKey::ReadDword(LPCWSTR valueName, DWORD defaultValue) {
  // Zeroed so that a shorter value is extended with zeros: a single byte 05 reads as 5. A value
  // longer than four bytes fails the query and counts as missing.
  BYTE data[4] = {};
  DWORD size = sizeof data;
  // The stored type is not checked: any value of up to four bytes is a number.
  if (valueName && m_key && RegQueryValueExW(m_key, valueName, nullptr, nullptr, data, &size) == ERROR_SUCCESS) {
    return static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 | static_cast<DWORD>(data[2]) << 16 |
           static_cast<DWORD>(data[3]) << 24;
  }
  if (defaultValue != kDoNotCreate) WriteDword(valueName, defaultValue);
  return defaultValue;
}

BOOL CRegistryKey::WriteDword(LPCWSTR valueName, DWORD value) {
  if (!valueName || !m_key) return FALSE;
  // Low byte first, the order ReadDword puts together: 0x01020304 is stored as 04 03 02 01.
  const BYTE data[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                        static_cast<BYTE>(value >> 24)};
  return RegSetValueExW(m_key, valueName, 0, REG_DWORD, data, sizeof data) == ERROR_SUCCESS;
}

std::u16string CRegistryKey::ReadString(LPCWSTR valueName, LPCWSTR defaultText) {
  if (!valueName) return {};
  DWORD size = 0;
  if (m_key && RegQueryValueExW(m_key, valueName, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    // One character more than the value, so that an unterminated or odd-sized
    // value still ends in a terminator.
    std::vector<WCHAR> buffer(size / 2 + 2, 0);
    // Counted in bytes, as the query expects: a value of 5 bytes gets 5 / 2 + 2 = 4 characters, so
    // 8 bytes.
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(WCHAR));
    if (RegQueryValueExW(m_key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &bytes) ==
        ERROR_SUCCESS) {
      // Stops at the first zero character, so padding after the text is dropped.
      return std::u16string(buffer.data());
    }
  }
  if (!defaultText) return {};
  WriteString(valueName, defaultText);
  return std::u16string(defaultText);
}

BOOL CRegistryKey::WriteString(LPCWSTR valueName, LPCWSTR text) {
  if (!valueName || !text || !m_key) return FALSE;
  // In bytes, terminator included: "ab" takes 2 * 2 + 2 = 6.
  const auto bytes = static_cast<DWORD>(TextLength(text) * 2 + 2);
  return RegSetValueExW(m_key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS;
}
