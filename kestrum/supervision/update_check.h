// The update check: every 30 seconds the shell looks for a staged update,
// counts down to the reset that installs it and starts the installation after
// the reset.
#pragma once

class CLauncherDlg;

// One tick of timer 4.
void RunUpdateCheck(CLauncherDlg& launcher);
