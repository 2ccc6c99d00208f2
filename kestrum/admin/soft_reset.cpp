#include "admin/soft_reset.h"

#include "ce/aygshell.h"
#include "ce/kernel.h"
#include "ce/power.h"

namespace {

using ExitWindowsExFn = BOOL (*)(UINT, DWORD);
using SetSystemPowerStateFn = DWORD (*)(LPCWSTR, DWORD, DWORD);

// Looks `name` up in `library` and hands it to `call`; FALSE when either is missing.
template <class Fn, class Call>
BOOL CallLibraryFunction(LPCWSTR library, LPCWSTR name, Call call) {
  HMODULE module = LoadLibraryW(library);
  if (!module) return FALSE;
  BOOL accepted = FALSE;
  if (FARPROC proc = GetProcAddressW(module, name)) accepted = call(reinterpret_cast<Fn>(proc));
  FreeLibrary(module);
  return accepted;
}

}  // namespace

// One method per system version; there is no fallback from one to another.
BOOL SoftResetDevice() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = OSVERSIONINFO_DEVICE_SIZE;
  GetVersionExW(&version);
  if (version.dwMajorVersion >= 5) {
    return CallLibraryFunction<ExitWindowsExFn>(u"aygshell.dll", u"ExitWindowsEx", [](ExitWindowsExFn exitWindows) {
      return exitWindows(EWX_REBOOT, 0) ? TRUE : FALSE;
    });
  }
  if (version.dwMajorVersion == 4 && version.dwMinorVersion >= 20) {
    return CallLibraryFunction<SetSystemPowerStateFn>(
        u"Coredll.dll", u"SetSystemPowerState", [](SetSystemPowerStateFn setState) {
          return setState(nullptr, POWER_STATE_RESET, 0) == ERROR_SUCCESS ? TRUE : FALSE;
        });
  }
  return KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
}
