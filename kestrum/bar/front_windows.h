// The windows the bar tells apart on the screen: the shell's, its own, and
// the program in front that its close button ends.
#pragma once

#include "ce/user.h"

// The shell's window: the front-most one titled "Kestrum" that is not the
// bar's own. The bar's message boxes carry the caption "Kestrum" too, and a
// box of the bar taken for the shell would hide the bar with no way home.
HWND FindShellWindow();
// Whether the window is one of the shell's (its launcher or a message box).
bool IsShellWindow(HWND window);

// Whether the window belongs to the bar's own process.
bool IsBarWindow(HWND window);

// The program in front: the foreground window unless it is the bar's (the
// tap on the bar that asks for it makes the bar the foreground window);
// then the front-most visible, titled window of another process that is not
// the input panel's button. Null when there is none.
HWND FindProgramInFront();
