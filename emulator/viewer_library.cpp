/*
 * Finds the directory of the library holding this code, loads the viewer from there and calls its
 * entry point. Each step that fails sets error and returns null.
 */
#include "viewer_library.h"

#include <dlfcn.h>

#include <filesystem>

namespace kp::emulator {

std::unique_ptr<DeviceWindow> ViewerLibrary::open(const ViewerOptions& options, FrameSource* frames,
                                                  InputSink* input, ControlsSink* controls, std::string& error) {
  Dl_info self{};
  // The address of this very function tells dladdr which loaded file to report.
  if (::dladdr(reinterpret_cast<void*>(&ViewerLibrary::open), &self) == 0 || !self.dli_fname) {
    error = "cannot find where the device library is";
    return nullptr;
  }
  const auto path = std::filesystem::path(self.dli_fname).parent_path() / kFileName;
  // Stays loaded until the process ends, like the device library.
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW makes unresolved symbols fail here, not at a later call.
  if (!lib) {
    const char* why = ::dlerror();
    error = why ? why : "cannot load " + path.string();
    return nullptr;
  }
  auto entry = reinterpret_cast<OpenDeviceWindow>(::dlsym(lib, kOpenDeviceWindowName));
  if (!entry) {
    error = path.string() + " has no " + kOpenDeviceWindowName;
    return nullptr;
  }
  // Takes over the raw pointer the entry released; a null one becomes an empty result, with error
  // left to the entry.
  return std::unique_ptr<DeviceWindow>(entry(&options, frames, input, controls, &error));
}

}  // namespace kp::emulator
