/*
 * Turns program files on the host into callable modules, and gives file-based and built-in modules
 * handles from one sequence. A load tries the cheapest match first: the file's stat identity, then
 * its bytes against the staged copies, and only then a fresh copy passed to dlopen. Built-in
 * modules skip those steps and enter only the handle map, which serves lookups for both kinds. No
 * lock is taken here, so calls that change the maps must not overlap.
 */
#include "kernel/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>

#include "base/text.h"

namespace kp::kernel {

FARPROC Module::find_export(const std::u16string& name) const {
  // Without a dl handle even an empty table must answer here: glibc's dlsym treats a null handle
  // as RTLD_DEFAULT and would search the whole host process.
  if (!exports.empty() || !dl_handle) {
    auto it = exports.find(text::folded(name));
    return it == exports.end() ? nullptr : it->second;
  }
  return reinterpret_cast<FARPROC>(dlsym(dl_handle, text::to_utf8(name).c_str()));
}

ModuleLoader::ModuleLoader(std::filesystem::path cache_dir) : cache_dir_(std::move(cache_dir)) {
  std::error_code ec;
  std::filesystem::create_directories(cache_dir_, ec);
}

ModuleLoader::~ModuleLoader() {
  // Modules stay mapped until the device is gone: no device thread runs now.
  for (auto& [id, m] : loaded_)
    if (m->dl_handle) dlclose(m->dl_handle);
  std::error_code ec;
  std::filesystem::remove_all(cache_dir_, ec);
}

std::string ModuleLoader::file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

HMODULE ModuleLoader::next_handle() {
  auto h = reinterpret_cast<HMODULE>(next_handle_);
  // Handles are never reused: the first is 0x10000000, the second 0x10010000.
  next_handle_ += 0x10000;
  return h;
}

ModuleLoader::Result ModuleLoader::load(const std::filesystem::path& host_file, const std::u16string& name) {
  struct stat st {};
  if (::stat(host_file.c_str(), &st) != 0) return {nullptr, ERROR_FILE_NOT_FOUND, "no such file"};
  // The modification time is in nanoseconds, so 5 s and 7 ns become 5000000007.
  const Identity id{st.st_dev, st.st_ino, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    static_cast<std::uintmax_t>(st.st_size)};
  if (auto it = loaded_.find(id); it != loaded_.end()) return {it->second, 0, {}};

  // A file written again with the same bytes (the card's autorun copy, made
  // anew after every hard reset) is code already loaded: a device that runs
  // for weeks keeps one copy of each program, not one per write.
  const std::string bytes = file_bytes(host_file);
  const std::size_t digest = std::hash<std::string>{}(bytes);
  // Different bytes can share a digest, so it only narrows the candidates and the full comparison
  // decides.
  for (auto [it, end] = staged_.equal_range(digest); it != end; ++it)
    if (file_bytes(it->second.copy) == bytes) {
      // Files this identity too, so the next load of the unchanged file returns without reading
      // it. The shared module keeps its first name and handle.
      loaded_.emplace(id, it->second.module);
      return {it->second.module, 0, {}};
    }

  // dlopen keeps one mapping per path, so each version of a file gets its own copy.
  const auto copy = cache_dir_ / (std::to_string(++copies_) + "-" + host_file.filename().string());
  std::error_code ec;
  std::filesystem::copy_file(host_file, copy, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return {nullptr, ERROR_BAD_EXE_FORMAT, "cannot stage module: " + ec.message()};

  // RTLD_NOW makes unresolved symbols fail here instead of in mid-run; RTLD_LOCAL keeps one
  // module's symbols from satisfying another's.
  void* dl = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    const char* why = dlerror();
    std::filesystem::remove(copy, ec);
    return {nullptr, ERROR_BAD_EXE_FORMAT, why ? why : "dlopen failed"};
  }
  auto entry = reinterpret_cast<DeviceModuleEntry>(dlsym(dl, DEVICE_MODULE_ENTRY_NAME));
  if (!entry) {
    dlclose(dl);
    std::filesystem::remove(copy, ec);
    return {nullptr, ERROR_BAD_EXE_FORMAT, "module has no entry point " DEVICE_MODULE_ENTRY_NAME};
  }
  auto m = std::make_shared<Module>();
  m->name = name;
  m->handle = next_handle();
  m->dl_handle = dl;
  m->entry = entry;
  // Registration comes last, so a failed load leaves no entry in the maps.
  loaded_.emplace(id, m);
  staged_.emplace(digest, Staged{copy, m});
  by_handle_.emplace(reinterpret_cast<std::uintptr_t>(m->handle), m);
  return {m, 0, {}};
}

std::shared_ptr<Module> ModuleLoader::add_builtin(Module module) {
  auto m = std::make_shared<Module>(std::move(module));
  m->handle = next_handle();
  by_handle_.emplace(reinterpret_cast<std::uintptr_t>(m->handle), m);
  return m;
}

std::shared_ptr<Module> ModuleLoader::find(HMODULE handle) const {
  auto it = by_handle_.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == by_handle_.end() ? nullptr : it->second;
}

}  // namespace kp::kernel
