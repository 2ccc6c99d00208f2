// ShellExecuteEx and ExitWindowsEx.
#include "base/text.h"
#include "ce/aygshell.h"
#include "kernel/kernel.h"
#include "pocketpc/shell_services.h"
#include "power/power_manager.h"

using kp::pocketpc::ShellServices;

namespace {

// Null when no kernel is current or it has no shell services; callers must check.
ShellServices* services() {
  auto* k = kp::kernel::current_kernel_or_null();
  return k ? k->find_service<ShellServices>() : nullptr;
}

// "\Windows\calc.exe" gives "calc.exe"; a path without a backslash comes back whole, and one that
// ends in a backslash gives an empty name.
std::u16string file_name(std::u16string_view path) {
  const auto slash = path.find_last_of(u'\\');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string failure_text(const kp::pocketpc::Launch& l, std::u16string_view file) {
  const std::u16string name = u"'" + file_name(file) + u"'";
  switch (l.error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return name + u" cannot be found. Check the name and the folder.";
    case ERROR_NO_ASSOCIATION:
      return u"No program is registered to open " + name + u".";
    case ERROR_SHARING_VIOLATION:
      return name + u" is in use and cannot be opened.";
    default:
      return name + u" could not be started.";
  }
}

}  // namespace

BOOL ShellExecuteEx(SHELLEXECUTEINFO* pExecInfo) {
  ShellServices* s = services();
  // The structure may have either the device's size or this build's own; cbSize is checked before
  // any field is written.
  if (!pExecInfo || (pExecInfo->cbSize != SHELLEXECUTEINFO_DEVICE_SIZE && pExecInfo->cbSize != sizeof(SHELLEXECUTEINFO))) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Cleared before the launch, so a failure from here on leaves no stale handle with the caller.
  pExecInfo->hProcess = nullptr;
  if (!s) {
    pExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_ACCESSDENIED));
    kp::kernel::set_last_error(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  const auto file = kp::text::view(pExecInfo->lpFile);
  auto launch = s->executor().open(file, kp::text::view(pExecInfo->lpParameters), kp::text::view(pExecInfo->lpVerb));
  if (!launch.ok()) {
    pExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(launch.se_error));
    if (!(pExecInfo->fMask & SEE_MASK_FLAG_NO_UI)) s->show_error(file_name(file), failure_text(launch, file));
    // Set after show_error(), so the caller sees the launch error whatever the message display did
    // to the last error.
    kp::kernel::set_last_error(launch.error);
    return FALSE;
  }
  // By this API's convention a value above 32 means success; 42 is not a usable instance handle.
  pExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(42));
  if (pExecInfo->fMask & SEE_MASK_NOCLOSEPROCESS) {
    auto* caller = kp::kernel::current_process();
    // The handle is entered under the calling process's id, or 0 when no process is current.
    pExecInfo->hProcess = s->kernel().handles().insert(launch.process, caller ? caller->id() : 0);
  }
  kp::kernel::set_last_error(ERROR_SUCCESS);
  return TRUE;
}

BOOL ExitWindowsEx(UINT uFlags, DWORD) {
  auto* k = kp::kernel::current_kernel_or_null();
  auto* pm = k ? k->find_service<kp::power::PowerManager>() : nullptr;
  if (!pm) {
    kp::kernel::set_last_error(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // EWX_FORCE is masked out, so EWX_REBOOT with or without it takes the same case.
  switch (uFlags & ~EWX_FORCE) {
    case EWX_REBOOT:
      // The power manager can refuse a reset, which the caller sees as access denied; power-off
      // has no such answer here.
      if (pm->request_reset_by(kp::power::ResetPath::ExitWindowsEx)) return TRUE;
      kp::kernel::set_last_error(ERROR_ACCESS_DENIED);
      return FALSE;
    case EWX_POWEROFF:
      pm->power_off();
      return TRUE;
    default:
      kp::kernel::set_last_error(ERROR_NOT_SUPPORTED);
      return FALSE;
  }
}
