// "Configuration": the administrator's sheet of the record's options.
#pragma once

class CLauncherDlg;

void RunConfigurationCommand(CLauncherDlg& launcher);
