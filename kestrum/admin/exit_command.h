// The shell's orderly exit, the only way out that gives the device back its
// standard shell. Enter, Escape and the menu's exit commands all lead here.
#pragma once

class CLauncherDlg;

void RunExitCommand(CLauncherDlg& launcher);
