// The task menu's list: the titles of the visible, titled windows, front to
// back, each followed by a comma ("Inbox,Calendar,"). It lives in a buffer
// of 256 UTF-16 units, so it never holds more than 255 characters.
#pragma once

#include <string>
#include <string_view>

#include "common/task_menu.h"

inline constexpr std::size_t kTaskListChars = 255;

// Whether a window with this (trimmed) title belongs in the list: not empty
// and none of the shell's, the bar's or the input-panel button's.
bool IsTaskTitle(std::u16string_view title);

// Appends the title and its comma when both fit whole; a title that does not
// fit is left out (a cut title would name no window). FALSE when left out.
bool AppendTaskTitle(std::u16string& list, std::u16string_view title);

// The list of the device's top-level windows as they are now: each with a
// process whose program path can be read, a task title, and visible. The
// titles are taken front to back while they fit whole.
std::u16string CollectTaskList();
