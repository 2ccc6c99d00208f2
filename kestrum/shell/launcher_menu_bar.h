// The launcher's command bar at the bottom of the screen: the "Menu" pop-up
// of the administrator's commands and the toolbar of shortcuts.
#pragma once

#include "ce/user.h"

// Makes the window's bar from menu 145 and toolbar 181 and takes the
// "Hardware Buttons" entry out of the menu. Returns the bar (null when it
// could not be made).
HWND CreateLauncherMenuBar(HWND owner);
