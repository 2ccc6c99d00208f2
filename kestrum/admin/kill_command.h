// The kill button: armed by one press, it ends the program of the slot tapped next.
#pragma once

class CLauncherDlg;

void RunKillCommand(CLauncherDlg& launcher);
