#include "device_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

namespace kp::emulator {

int DeviceLibrary::start(const std::vector<std::string>& words) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "kdevice: cannot find where kdevice is: %s\n", ec.message().c_str());
    return 1;
  }
  const auto path = self.parent_path() / kFileName;
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "kdevice: cannot load the device: %s\n", ::dlerror());
    return 1;
  }
  using Entry = int (*)(const std::vector<std::string>*);
  auto entry = reinterpret_cast<Entry>(::dlsym(lib, "kdevice_start"));
  if (!entry) {
    std::fprintf(stderr, "kdevice: %s has no kdevice_start\n", path.c_str());
    return 1;
  }
  // The library stays loaded until the process ends: its threads are gone by
  // then, but static objects of the platform may still be torn down.
  return entry(&words);
}

}  // namespace kp::emulator
