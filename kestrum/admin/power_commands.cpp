#include "admin/power_commands.h"

// Not built yet.
void RunSuspendCommand(CLauncherDlg&) {}
void RunSoftResetCommand(CLauncherDlg&) {}
void RunHardResetCommand(CLauncherDlg&) {}
