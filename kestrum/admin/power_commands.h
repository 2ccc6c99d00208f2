// Suspend, soft reset and hard reset of the device, behind the password.
#pragma once

class CLauncherDlg;

void RunSuspendCommand(CLauncherDlg& launcher);
void RunSoftResetCommand(CLauncherDlg& launcher);
void RunHardResetCommand(CLauncherDlg& launcher);
