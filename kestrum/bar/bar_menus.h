// The texts of the bar's two pop-up menus, filled each time one opens from
// the placeholders of its resource; the task menu is filled as the shell's is
// (common/task_menu.h).
#pragma once

#include <string>

#include "ce/menus.h"
#include "common/config_record.h"
#include "common/task_menu.h"

// The start menu: entry j of "App1".."App12" (all but the last entry)
// stands for slot j. A configured slot's entry takes its display name; an
// empty slot's entry is removed, told by its position and not its text, so
// that a program named "AppCenter" stays. The last entry ("Return Kestrum")
// stays.
void FillStartMenu(HMENU popup, const ConfigRecord& record);

