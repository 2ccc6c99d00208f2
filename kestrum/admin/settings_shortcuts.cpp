#include "admin/settings_shortcuts.h"

// Not built yet.
void RunClockCommand(CLauncherDlg&) {}
void RunNetworkSettingsCommand(CLauncherDlg&) {}
void RunScreenAlignmentCommand(CLauncherDlg&) {}
void RunPowerStatusCommand(CLauncherDlg&) {}
void RunSettingsCommand(CLauncherDlg&) {}
void RunCalculatorCommand(CLauncherDlg&) {}
void RunFileExplorerCommand(CLauncherDlg&) {}
