#include "admin/kill_command.h"

// Not built yet.
void RunKillCommand(CLauncherDlg&) {}
