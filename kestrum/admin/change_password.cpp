#include "admin/change_password.h"

// Not built yet: the command leaves the password as it is.
void RunChangePasswordCommand(CLauncherDlg&) {}
