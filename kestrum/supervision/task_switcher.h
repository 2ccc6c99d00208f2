// The task switcher: the toolbar's task menu lists the other programs'
// windows, front to back, and brings the chosen one forward.
#pragma once

class CLauncherDlg;

void RunTaskSwitcher(CLauncherDlg& launcher);
