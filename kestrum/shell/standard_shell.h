// The device's own shell, which the kiosk keeps out of sight while it runs:
// its task bar ("HHTaskBar") and its desktop ("DesktopExplorerWindow").
#pragma once

#include "ce/user.h"

// Hides and disables the task bar and hides the desktop, each when it
// exists. Returns the task bar's window (null when there is none).
HWND HideStandardShell();
