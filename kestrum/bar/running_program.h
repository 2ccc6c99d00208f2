// How the bar's start menu finds a slot's program already running: by the
// module of a window's process, as the launcher's slot buttons do, so that a
// program whose window title is not its file name is still found.
#pragma once

#include <string>
#include <string_view>

#include "ce/user.h"

// The path of the program the window's process runs; empty when the window
// has no process or its path cannot be read.
std::u16string ProgramPathOfWindow(HWND window);

// The file name of the program whose windows count as the slot's: the
// path's own for a program; for a document, the program registered to open
// its type, or the document's own file name when none is.
std::u16string SlotProgramFile(std::u16string_view path);

// The first visible, titled window, front to back, whose process runs a
// module of that file name (ignoring case); null when none does.
HWND FindProgramWindow(std::u16string_view programFile);
