#include "admin/power_commands.h"

#include "admin/password_gate.h"
#include "admin/soft_reset.h"
#include "ce/afx/c_string.h"
#include "ce/power.h"
#include "ce/user.h"
#include "resources/resource_ids.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"

namespace {

void ShowFailure(CLauncherDlg& launcher, int textId) {
  const CString text = kp::afx::LoadText(static_cast<UINT>(textId));
  launcher.MessageBox(text.c_str(), u"Kestrum", MB_OK);
}

}  // namespace

void RunSuspendCommand(CLauncherDlg& launcher) {
  if (launcher.m_config.lockSuspend && !RunPasswordGate(launcher, GateMode::PasswordOrResponse)) return;
  launcher.LogEvent(EVENT_SUSPEND, u"");
  keybd_event(VK_OFF, 0, 0, 0);
  keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
  PowerOffSystem();
}

void RunSoftResetCommand(CLauncherDlg& launcher) {
  if (!launcher.m_config.softResetWithoutLock && !RunPasswordGate(launcher, GateMode::PasswordOrResponse)) return;
  // Logged before the attempt: a refused request leaves its line.
  launcher.LogEvent(EVENT_SOFT_RESET, u"");
  if (!SoftResetDevice()) ShowFailure(launcher, IDS_SOFT_RESET_FAILED);
}

void RunHardResetCommand(CLauncherDlg& launcher) {
  if (!RunPasswordGate(launcher, GateMode::PasswordOrResponse)) return;
  launcher.LogEvent(EVENT_HARD_RESET, u"");
  // The flag stays set when the request is refused: the next restart of
  // any kind clears the object store.
  SetCleanRebootFlag();
  if (!KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr)) ShowFailure(launcher, IDS_HARD_RESET_FAILED);
}
