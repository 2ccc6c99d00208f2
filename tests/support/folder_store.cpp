/*
 * Copies bytes or files into a host folder and finds them again by device path. Both ways of
 * adding take the next number from one counter, so host names such as f1 and f2 do not collide.
 * Lookup folds the path just as registration did and hands back the spelling that was registered.
 */
#include "support/folder_store.h"

#include <unistd.h>

#include <fstream>
#include <random>

namespace ktest {

std::filesystem::path FolderStore::put(const std::u16string& device_path, const std::string& bytes) {
  auto host = root_ / ("f" + std::to_string(++counter_));
  std::ofstream(host, std::ios::binary) << bytes;
  // A path with the same folded form replaces the entry; the earlier host file stays on disk.
  files_[kp::text::folded(device_path)] = {device_path, host};
  return host;
}

std::filesystem::path FolderStore::put_file(const std::u16string& device_path, const std::filesystem::path& source) {
  auto host = root_ / ("f" + std::to_string(++counter_));
  std::filesystem::copy_file(source, host);
  files_[kp::text::folded(device_path)] = {device_path, host};
  return host;
}

std::filesystem::path FolderStore::put_rom_stub(const std::u16string& device_path, const std::string& program) {
  return put(device_path, std::string(kp::kernel::kRomStubMagic) + program + "\n");
}

std::optional<FolderStore::Found> FolderStore::find_file(std::u16string_view device_path) {
  auto it = files_.find(kp::text::folded(device_path));
  if (it == files_.end()) return std::nullopt;
  return Found{it->second.second, it->second.first};
}

std::filesystem::path built_module(const std::string& name) {
  return std::filesystem::path(KTEST_MODULE_DIR) / name;
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("ktest-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // Errors go to ec because an exception leaving a destructor would end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace ktest
