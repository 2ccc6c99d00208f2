// "Change PassWord": the only writer of the record's password.
#pragma once

class CLauncherDlg;

void RunChangePasswordCommand(CLauncherDlg& launcher);
