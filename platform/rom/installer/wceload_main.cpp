// The package installer: checks that the file is a whole cabinet, puts the
// package's files into \Program Files\<package>\, records the package as
// installed and removes the CAB. Its exit code tells how it went.
#include <string>

#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/storage.h"
#include "rom/installer/cabinet.h"
#include "rom/installer/install_request.h"
#include "rom/installer/package_files.h"
#include "rom/rom_programs.h"

namespace kp::rom {

namespace {

constexpr std::u16string_view kPackagesFolder = u"\\Program Files\\";

// The whole file; false when it cannot be read.
bool read_whole(const std::u16string& path, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  if (size == INVALID_FILE_SIZE) {
    CloseHandle(file);
    return false;
  }
  bytes.assign(size, '\0');
  DWORD got = 0;
  const BOOL ok = size == 0 || ReadFile(file, bytes.data(), size, &got, nullptr);
  CloseHandle(file);
  bytes.resize(got);
  return ok;
}

// Every folder on the way to `path`'s file.
void make_folders_for(const std::u16string& path) {
  for (auto at = path.find(u'\\', 1); at != std::u16string::npos; at = path.find(u'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
}

DWORD write_whole(const std::u16string& path, const std::string& bytes) {
  make_folders_for(path);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  const BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  const DWORD error = ok && written == bytes.size() ? ERROR_SUCCESS : GetLastError();
  CloseHandle(file);
  return ok ? ERROR_SUCCESS : (error ? error : ERROR_WRITE_FAULT);
}

LONG record_installed(const std::u16string& package, const std::u16string& cab_path, const std::u16string& folder) {
  const std::u16string key_path = u"Software\\Apps\\" + package;
  HKEY key = nullptr;
  DWORD disposition = 0;
  LONG r = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_path.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition);
  if (r != ERROR_SUCCESS) return r;
  const auto set_text = [&](LPCWSTR name, const std::u16string& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  };
  const DWORD one = 1;
  r = RegSetValueExW(key, u"Instl", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  if (r == ERROR_SUCCESS) r = set_text(u"CabFile", cab_path);
  if (r == ERROR_SUCCESS) r = set_text(u"InstallDir", folder);
  RegCloseKey(key);
  return r;
}

}  // namespace

int wceload_main(HINSTANCE, const std::u16string& command_line) {
  const auto request = InstallRequest::parse(command_line);
  if (!request) return ERROR_INVALID_PARAMETER;
  const std::u16string package = package_name(request->cab_path);
  if (package.empty()) return ERROR_INVALID_NAME;
  std::string cabinet;
  if (!read_whole(request->cab_path, cabinet)) return static_cast<int>(GetLastError());
  if (check_cabinet(cabinet, cabinet.size()) != CabinetCheck::Ok) return ERROR_BAD_FORMAT;
  const auto files = unpack_cabinet(cabinet);
  if (!files) return ERROR_BAD_FORMAT;
  const std::u16string folder = std::u16string(kPackagesFolder) + package;
  for (const PackageFile& file : *files)
    if (DWORD e = write_whole(folder + u"\\" + file.name, file.bytes)) return static_cast<int>(e);
  if (files->empty()) CreateDirectoryW(folder.c_str(), nullptr);
  if (LONG r = record_installed(package, request->cab_path, folder)) return static_cast<int>(r);
  // A CAB that cannot be removed (read-only, on a locked card) stays; the
  // package is installed all the same.
  if (request->delete_cab) DeleteFileW(request->cab_path.c_str());
  return 0;
}

}  // namespace kp::rom
