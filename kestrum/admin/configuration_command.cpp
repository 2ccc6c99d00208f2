#include "admin/configuration_command.h"

// Not built yet.
void RunConfigurationCommand(CLauncherDlg&) {}
