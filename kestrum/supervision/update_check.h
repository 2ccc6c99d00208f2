// The update check: every 30 seconds the shell counts down to the reset that
// installs a staged update, detects an update staged while it was not
// listening, and starts the installation once the device has been reset for
// it.
#pragma once

#include <string_view>

#include "ce/types.h"

class CLauncherDlg;

// One tick of timer 4.
void RunUpdateCheck(CLauncherDlg& launcher);
// Soft-resets the device to install the staged update (the countdown's end
// and its Ok button); an update the installation's key refuses is removed
// instead, without a reset. True when the device accepted the reset.
BOOL ResetForUpdate(CLauncherDlg& launcher);
// Command 10, the countdown's Ok button.
void OnUpdateNotificationOk(CLauncherDlg& launcher);
// Logs why, removes the update's files and forgets it.
void RefuseUpdate(CLauncherDlg& launcher, std::u16string_view reason);
