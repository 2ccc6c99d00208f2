// Loads device modules. The code of a module is loaded from a private copy
// of its file, keyed by the file's identity, so a file replaced on the device
// loads fresh at the next start while running processes keep the old code;
// a file with the bytes of one already loaded shares that one's code.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "kernel/module.h"

namespace kp::kernel {

class ModuleLoader {
 public:
  explicit ModuleLoader(std::filesystem::path cache_dir);
  ~ModuleLoader();

  struct Result {
    std::shared_ptr<Module> module;
    std::uint32_t error = 0;  // ERROR_BAD_EXE_FORMAT, ERROR_FILE_NOT_FOUND
    std::string detail;
  };
  Result load(const std::filesystem::path& host_file, const std::u16string& name);

  // Registers a module that is not a file (ROM programs and libraries).
  std::shared_ptr<Module> add_builtin(Module module);
  std::shared_ptr<Module> find(HMODULE handle) const;

 private:
  HMODULE next_handle();
  static std::string file_bytes(const std::filesystem::path& file);

  std::filesystem::path cache_dir_;
  using Identity = std::tuple<std::uintmax_t, std::uintmax_t, std::int64_t, std::uintmax_t>;
  std::map<Identity, std::shared_ptr<Module>> loaded_;
  std::map<std::uintptr_t, std::shared_ptr<Module>> by_handle_;
  struct Staged {
    std::filesystem::path copy;
    std::shared_ptr<Module> module;
  };
  std::multimap<std::size_t, Staged> staged_;  // by a digest of the bytes
  std::uintptr_t next_handle_ = 0x10000000;
  unsigned copies_ = 0;
};

// The first bytes of a ROM stub file, followed by the program's name.
inline constexpr char kRomStubMagic[] = "KPROM ";

}  // namespace kp::kernel
