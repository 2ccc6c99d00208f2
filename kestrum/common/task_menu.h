// The task menus of the shell and the bar: a menu resource whose entries are
// placeholders ("Task0", "Task1"...) that take the titles of the list of
// visible windows ("Inbox,Calendar,"), front to back; the choice brings the
// window with that title forward.
#pragma once

#include <string>
#include <string_view>

#include "ce/menus.h"

// Leading and trailing white space removed.
std::u16string TrimBlanks(std::u16string_view text);

// The text before the first comma of `remaining`; `remaining` becomes the
// text after that comma, trimmed. Without a comma the whole text is taken.
std::u16string TakeFirstTitle(std::u16string& remaining);

// Entry i takes title i of `taskList` while titles remain; the entries left
// without a title are removed by position rather than by text (a window
// titled "Tasks" is a title, not a placeholder), so an entry keeps its
// position and the position names its title.
void FillTaskMenu(HMENU popup, const std::u16string& taskList);

// The text of the entry at `position` (MF_BYPOSITION) or of the entry with
// the command `item` (MF_BYCOMMAND), up to 256 characters; empty when there
// is none.
std::u16string MenuTextAt(HMENU popup, int position);
std::u16string MenuTextOf(HMENU popup, UINT command);

// Brings the top-level window with exactly this title forward, when there
// is one (the first FindWindowW finds among several of that title).
void ActivateWindowTitled(const std::u16string& title);
