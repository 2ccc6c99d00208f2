// A new copy of the companion bar that an update left in the staging folder
// (\kvo\update\Taskrail.exe) replaces the installed bar.
#pragma once

#include <string_view>

#include "ce/user.h"

// Closes the running bar, waits for it to let go of its file, copies the new
// copy over the installed bar (removing the staged one once copied) and starts
// the bar again. Does nothing without a staged copy; when the copy fails
// (the old bar still running) the staged copy stays for the next try.
// Returns the bar's window after the restart (null while it has none).
HWND ReplaceBarFromUpdateFolder(std::u16string_view installRoot, HWND barWnd);
