// One open registry key with DWORD and string reads and writes, made on the
// stack around each use. A read that finds nothing stores its default, except
// for the DWORD default kDoNotCreate, which is only returned.
#pragma once

#include <string>

#include "ce/registry.h"

class CRegistryKey {
 public:
  // ReadDword's default that leaves a missing value missing.
  static constexpr DWORD kDoNotCreate = 57072;

  // With `create` set the key is opened or created, otherwise only opened;
  // when that fails the key stays closed and every read gives its default.
  CRegistryKey(HKEY parent, LPCWSTR subKey, BOOL create);
  virtual ~CRegistryKey();
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  DWORD ReadDword(LPCWSTR valueName, DWORD defaultValue);
  BOOL WriteDword(LPCWSTR valueName, DWORD value);
  // A null default reads a missing value as empty without storing anything.
  std::u16string ReadString(LPCWSTR valueName, LPCWSTR defaultText);
  BOOL WriteString(LPCWSTR valueName, LPCWSTR text);
  void Close();

  BOOL IsOpen() const { return m_key != nullptr; }
  DWORD Disposition() const { return m_disposition; }

 private:
  HKEY m_key = nullptr;
  DWORD m_disposition = 0;
};
