// "Run Scripts": the administrator's script of run, delete and copy lines.
#pragma once

class CLauncherDlg;

void RunScriptsCommand(CLauncherDlg& launcher);
