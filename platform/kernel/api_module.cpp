// Module names, and the system libraries of the ROM.
#include "base/text.h"
#include "ce/kernel.h"
#include "kernel/kernel.h"

using namespace kp::kernel;
namespace text = kp::text;

// A null module means the calling process. A value that fits in 32 bits is tried as a process id
// first, and as a module handle only when no process has that id. The result is the count copied,
// nSize when the path was cut short, or 0 on failure.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  Kernel& k = current_kernel();
  std::u16string path;
  Process* self = current_process();
  const auto value = reinterpret_cast<std::uintptr_t>(hModule);
  if (!hModule) {
    if (self) path = self->module_path();
  } else if (auto p = value <= 0xFFFFFFFFu ? k.find_process(static_cast<std::uint32_t>(value)) : nullptr) {
    // The shell's window enumeration passes a process id for the module.
    path = p->module_path();
  } else if (auto m = k.modules().find(hModule)) {
    if (self && self->module() == m) {
      path = self->module_path();
    } else {
      for (auto& p : k.processes())
        if (p->module() == m) path = p->module_path();
      if (path.empty()) path = u"\\Windows\\" + m->name;
    }
  }
  if (path.empty() || !lpFilename || nSize == 0) {
    // An empty path decides the error first, so an unknown module reports an invalid handle even
    // if the buffer is unusable too.
    set_last_error(path.empty() ? ERROR_INVALID_HANDLE : ERROR_INSUFFICIENT_BUFFER);
    if (lpFilename && nSize) lpFilename[0] = 0;
    return 0;
  }
  const std::size_t n = text::copy_to(lpFilename, nSize, path);
  if (n < path.size()) {
    set_last_error(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  return static_cast<DWORD>(n);
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  Kernel& k = current_kernel();
  if (!lpModuleName) {
    Process* self = current_process();
    return self ? self->module()->handle : nullptr;
  }
  auto lib = k.find_rom_library(text::view(lpModuleName));
  if (!lib) set_last_error(ERROR_MOD_NOT_FOUND);
  return lib ? lib->handle : nullptr;
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
  Kernel& k = current_kernel();
  // Looks the name up exactly as GetModuleHandleW does, so for the same ROM library both calls
  // return the same handle.
  auto lib = k.find_rom_library(text::view(lpLibFileName));
  if (!lib) {
    set_last_error(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return lib->handle;
}

FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
  Kernel& k = current_kernel();
  auto m = k.modules().find(hModule);
  if (!m) {
    set_last_error(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  FARPROC f = lpProcName ? m->find_export(std::u16string(text::view(lpProcName))) : nullptr;
  if (!f) set_last_error(ERROR_PROC_NOT_FOUND);
  return f;
}

// No load count is kept. The call only checks that the handle names a known module, which stays
// usable afterwards.
BOOL FreeLibrary(HMODULE hLibModule) {
  if (!current_kernel().modules().find(hLibModule)) {
    set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
