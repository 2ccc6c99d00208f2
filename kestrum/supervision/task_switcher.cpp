#include "supervision/task_switcher.h"

// Not built yet.
void RunTaskSwitcher(CLauncherDlg&) {}
