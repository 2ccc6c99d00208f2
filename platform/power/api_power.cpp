// PowerOffSystem, SetSystemPowerState, KernelIoControl and SetCleanRebootFlag
// over the device's power manager.
#include "base/text.h"
#include "ce/power.h"
#include "kernel/kernel.h"
#include "power/power_manager.h"

using kp::power::PowerManager;
using kp::power::ResetPath;

namespace {

// Looked up on each call; null without a kernel or a registered power manager.
PowerManager* manager() {
  auto* k = kp::kernel::current_kernel_or_null();
  return k ? k->find_service<PowerManager>() : nullptr;
}

}  // namespace

// Does nothing without a power manager, as there is no result to report it with.
void PowerOffSystem() {
  if (PowerManager* pm = manager()) pm->power_off();
}

// A state name takes precedence: StateFlags is looked at only when the name is null, and the last
// argument is ignored.
DWORD SetSystemPowerState(LPCWSTR pwsSystemState, DWORD StateFlags, DWORD) {
  PowerManager* pm = manager();
  if (!pm) return ERROR_NOT_SUPPORTED;
  // Starts as Invalid, so an unknown name, or a null name without a known flag, ends in
  // ERROR_INVALID_PARAMETER.
  enum class Action { None, Suspend, Reset, Invalid } action = Action::Invalid;
  if (pwsSystemState) {
    const auto name = kp::text::view(pwsSystemState);
    if (kp::text::equal_nocase(name, u"on")) action = Action::None;
    else if (kp::text::equal_nocase(name, u"suspend") || kp::text::equal_nocase(name, u"off")) action = Action::Suspend;
    else if (kp::text::equal_nocase(name, u"reboot")) action = Action::Reset;
  } else if (StateFlags & POWER_STATE_RESET) {
    // Flags are tested in the order reset, suspend, on, so a reset flag combined with an on flag
    // resets.
    action = Action::Reset;
  } else if (StateFlags & (POWER_STATE_SUSPEND | POWER_STATE_OFF | POWER_STATE_CRITICAL)) {
    action = Action::Suspend;
  } else if (StateFlags & (POWER_STATE_ON | POWER_STATE_IDLE | POWER_STATE_USERIDLE | POWER_STATE_BACKLIGHTON)) {
    action = Action::None;
  }
  switch (action) {
    case Action::None:
      return ERROR_SUCCESS;
    case Action::Suspend:
      pm->power_off();
      return ERROR_SUCCESS;
    case Action::Reset:
      // The power manager may refuse, depending on the path the request came by, which is why the
      // path is passed along.
      return pm->request_reset_by(ResetPath::SetSystemPowerState) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    case Action::Invalid:
      break;
  }
  return ERROR_INVALID_PARAMETER;
}

BOOL KernelIoControl(DWORD dwIoControlCode, LPVOID, DWORD, LPVOID, DWORD, LPDWORD lpBytesReturned) {
  // Set before any check, so failing calls report zero bytes too.
  if (lpBytesReturned) *lpBytesReturned = 0;
  PowerManager* pm = manager();
  // Rebooting is the only control code handled; others fail just as a device without a power
  // manager does.
  if (!pm || dwIoControlCode != IOCTL_HAL_REBOOT) {
    kp::kernel::set_last_error(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (!pm->request_reset_by(ResetPath::KernelIoControl)) {
    kp::kernel::set_last_error(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

void SetCleanRebootFlag() {
  if (PowerManager* pm = manager()) pm->set_clean_reboot();
}
