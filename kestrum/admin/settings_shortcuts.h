// The shortcuts into the device's own settings: clock, network, screen,
// power, the settings list, the calculator and File Explorer.
#pragma once

class CLauncherDlg;

void RunClockCommand(CLauncherDlg& launcher);
void RunNetworkSettingsCommand(CLauncherDlg& launcher);
void RunScreenAlignmentCommand(CLauncherDlg& launcher);
void RunPowerStatusCommand(CLauncherDlg& launcher);
void RunSettingsCommand(CLauncherDlg& launcher);
void RunCalculatorCommand(CLauncherDlg& launcher);
void RunFileExplorerCommand(CLauncherDlg& launcher);
