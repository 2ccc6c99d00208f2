#include "admin/exit_command.h"

// The exit command asks for the administrator's password before it gives
// anything back; until that gate exists the shell cannot be left this way,
// so a press of Enter or Escape leaves the kiosk as it is.
void RunExitCommand(CLauncherDlg&) {}
