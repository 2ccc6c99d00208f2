// What the shell tells the companion bar: a WM_COPYDATA of two characters,
// whether another program is in front and whether a network session runs.
#pragma once

#include <string>
#include <string_view>

#include "ce/user.h"

// "00", "01", "10" or "11": the first flag first, "1" for a set flag.
std::u16string BarStateText(BOOL appInFront, BOOL sessionActive);

// Sends `text` (two characters) to `bar` and waits until the bar has taken it.
void SendBarStateMessage(HWND bar, std::u16string_view text);

// The bar's window, by its title; null when no bar runs.
HWND FindBarWindow();

// Starts the bar program below the installation root; a failure is silent.
void StartBarProgram(std::u16string_view installRoot);
