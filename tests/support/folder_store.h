// A minimal executable store for kernel tests: device paths registered one
// by one, each standing for a host file.
#pragma once

#include <filesystem>
#include <map>

#include "base/text.h"
#include "kernel/kernel.h"

namespace ktest {

class FolderStore : public kp::kernel::ExecutableStore {
 public:
  explicit FolderStore(std::filesystem::path root) : root_(std::move(root)) {
    std::filesystem::create_directories(root_);
  }

  // Places bytes at a device path and returns the host file.
  std::filesystem::path put(const std::u16string& device_path, const std::string& bytes);
  std::filesystem::path put_file(const std::u16string& device_path, const std::filesystem::path& source);
  // A ROM stub naming a built-in program.
  std::filesystem::path put_rom_stub(const std::u16string& device_path, const std::string& program);

  std::optional<Found> find_file(std::u16string_view device_path) override;

 private:
  std::filesystem::path root_;
  std::map<std::u16string, std::pair<std::u16string, std::filesystem::path>> files_;
  int counter_ = 0;
};

// Where the build put the test modules.
std::filesystem::path built_module(const std::string& name);

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ktest
