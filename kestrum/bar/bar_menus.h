// The texts of the bar's two pop-up menus, filled each time one opens from
// the placeholders of its resource.
#pragma once

#include <string>

#include "ce/menus.h"
#include "common/config_record.h"

// The start menu: entry j of "App1".."App12" (all but the last entry)
// stands for slot j. A configured slot's entry takes its display name; an
// empty slot's entry is removed, told by its position and not its text, so
// that a program named "AppCenter" stays. The last entry ("Return Kestrum")
// stays.
void FillStartMenu(HMENU popup, const ConfigRecord& record);

// The task menu: entry i takes title i of `taskList` while titles remain;
// the entries left without a title are removed, so an entry keeps its
// position and the position names its title.
void FillTaskMenu(HMENU popup, const std::u16string& taskList);

// The text of the entry at `position`, up to 256 characters; empty when
// there is none.
std::u16string MenuTextAt(HMENU popup, int position);
