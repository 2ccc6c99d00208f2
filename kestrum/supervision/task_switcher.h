// The task switcher: the toolbar's task menu lists the other programs'
// windows, front to back, and brings the chosen one forward. It needs no
// password: it reaches only programs that already run.
#pragma once

#include "ce/types.h"

class CLauncherDlg;

// Builds the menu from resource 146 and shows it at the clock button.
void RunTaskSwitcher(CLauncherDlg& launcher);

// Whether `id` is one of the task menu's entries.
bool IsTaskEntry(UINT id);

// A task menu entry was chosen: the window with the entry's title comes to
// the front, when it still exists. Nothing happens before the first menu.
void OnTaskChoice(CLauncherDlg& launcher, UINT id);
