// The package installer: checks that the file is a whole cabinet and
// records the package as installed. Its exit code tells how it went.
#include <string>

#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/storage.h"
#include "rom/installer/cabinet.h"
#include "rom/installer/install_request.h"
#include "rom/rom_programs.h"

namespace kp::rom {

namespace {

// Reads the cabinet's header; false when the file cannot be read.
bool read_header(const std::u16string& path, std::string& header, std::uint64_t& size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  header.assign(kCabinetHeaderSize, '\0');
  DWORD got = 0;
  const BOOL ok = ReadFile(file, header.data(), static_cast<DWORD>(header.size()), &got, nullptr);
  const DWORD low = GetFileSize(file, nullptr);
  CloseHandle(file);
  if (!ok || low == INVALID_FILE_SIZE) return false;
  header.resize(got);
  size = low;
  return true;
}

LONG record_installed(const std::u16string& package, const std::u16string& cab_path) {
  const std::u16string key_path = u"Software\\Apps\\" + package;
  HKEY key = nullptr;
  DWORD disposition = 0;
  LONG r = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_path.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition);
  if (r != ERROR_SUCCESS) return r;
  const DWORD one = 1;
  r = RegSetValueExW(key, u"Instl", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  if (r == ERROR_SUCCESS)
    r = RegSetValueExW(key, u"CabFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(cab_path.c_str()),
                       static_cast<DWORD>((cab_path.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  return r;
}

}  // namespace

int wceload_main(HINSTANCE, const std::u16string& command_line) {
  const auto request = InstallRequest::parse(command_line);
  if (!request) return ERROR_INVALID_PARAMETER;
  const std::u16string package = package_name(request->cab_path);
  if (package.empty()) return ERROR_INVALID_NAME;
  std::string header;
  std::uint64_t size = 0;
  if (!read_header(request->cab_path, header, size)) return static_cast<int>(GetLastError());
  if (check_cabinet(header, size) != CabinetCheck::Ok) return ERROR_BAD_FORMAT;
  return static_cast<int>(record_installed(package, request->cab_path));
}

}  // namespace kp::rom
