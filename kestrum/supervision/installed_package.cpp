/*
 * Reads one registry value per call and keeps nothing; a key or value that cannot be read counts
 * as not installed.
 */
#include "supervision/installed_package.h"

#include <string>

#include "ce/registry.h"

BOOL IsPackageInstalled(std::u16string_view cabName) {
  // "Tool.1.cab" looks up "Tool"; without a dot the whole name is used.
  const std::u16string key = u"Software\\Apps\\" + std::u16string(cabName.substr(0, cabName.find(u'.')));
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return FALSE;
  DWORD installed = 0;
  DWORD type = 0;
  DWORD size = sizeof installed;
  const LONG read =
      RegQueryValueExW(opened, u"Instl", nullptr, &type, reinterpret_cast<BYTE*>(&installed), &size);
  RegCloseKey(opened);
  return read == ERROR_SUCCESS && type == REG_DWORD && installed != 0;
}
