#include "supervision/low_battery_suspend.h"

#include "ce/power.h"
#include "ce/user.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"

void RunLowBatterySuspend(CLauncherDlg& launcher) {
  launcher.LogEvent(EVENT_SUSPEND, u"");
  // The power key first, as a press of the button would go; the device then
  // sleeps until the user wakes it.
  keybd_event(VK_OFF, 0, KEYEVENTF_SILENT, 0);
  keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
  PowerOffSystem();
}
