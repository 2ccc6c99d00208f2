#include "admin/script_command.h"

// Not built yet.
void RunScriptsCommand(CLauncherDlg&) {}
