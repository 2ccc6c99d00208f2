// "Configuration": the administrator's sheet of the record's options.
#pragma once

class CLauncherDlg;

// The whole command: event 32, the password, then the sheet.
void RunConfigurationCommand(CLauncherDlg& launcher);
// What follows the password: the timers stopped, the sheet, the record
// saved and the bar restarted when it was confirmed, the timers again.
void RunConfigurationSheet(CLauncherDlg& launcher);
