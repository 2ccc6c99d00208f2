// Executable code a process runs or a program loads: a device module (an ELF
// shared object built by this project) or a program or library of the ROM.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ce/kernel.h"

namespace kp::kernel {

// A program built into the device. `params` are the key=value lines of the
// ROM stub file that names it, so one program can stand behind many files.
using RomProgramEntry = std::function<int(HINSTANCE instance, const std::u16string& command_line)>;

struct Module {
  std::u16string name;       // file name as loaded, for diagnostics
  HMODULE handle = nullptr;  // the value programs see
  void* dl_handle = nullptr;  // device modules only
  DeviceModuleEntry entry = nullptr;
  RomProgramEntry rom_entry;
  std::map<std::u16string, FARPROC> exports;  // ROM libraries, folded names
  // Looks a symbol up: ROM exports by name, device modules by dlsym.
  FARPROC find_export(const std::u16string& name) const;
};

}  // namespace kp::kernel
