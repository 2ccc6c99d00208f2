// The texts of the bar's two pop-up menus, filled each time one opens from
// the placeholders of its resource; the task menu is filled as the shell's is
// (common/task_menu.h).
#pragma once

#include <string>

#include "ce/menus.h"
#include "common/config_record.h"
#include "common/task_menu.h"

// The start menu: the entries "App1".."App12" (all but the last entry)
// take the display names of the configured slots, in slot order; every
// entry whose text then still begins with "App" is removed, so an empty slot
// and a program whose name begins with "App" are both left out. The last
// entry ("Return Kestrum") stays.
void FillStartMenu(HMENU popup, const ConfigRecord& record);

