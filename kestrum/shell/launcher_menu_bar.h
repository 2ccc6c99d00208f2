// The launcher's command bar at the bottom of the screen: the "Menu" pop-up
// of the administrator's commands and the toolbar of shortcuts.
#pragma once

#include "ce/afx/c_ce_command_bar.h"

// Makes (or makes again) the bar of `owner` from menu 145 and toolbar 181 and
// takes the "Hardware Buttons" entry out of the menu.
void BuildLauncherMenuBar(CCeCommandBar& bar, CWnd& owner);
