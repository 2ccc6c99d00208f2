#include "supervision/update_check.h"

// Filled by the update installer (detection, countdown, installation); until
// then a staged update waits in its folder untouched.
void RunUpdateCheck(CLauncherDlg&) {}
