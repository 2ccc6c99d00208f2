// What a tap on a slot button does: the slot's program is started, or its
// document opened with the program registered for it, unless that program
// already shows a window, which is brought to the front instead.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ce/user.h"
#include "shell/document_programs.h"

class CLauncherDlg;

// The title list holds 256 characters with its terminator.
inline constexpr std::size_t kAppTitleListChars = 256;

// Handed to EnumAppWindows through its LPARAM.
struct AppWindowSearch {
  std::u16string target;  // the program's file name, matched ignoring case
  HWND found = nullptr;
  // "title,title,..." of the visible, titled windows passed, front to back.
  // A title that does not fit whole ends the list there: the list is never
  // cut inside a title, and `titlesCut` tells that windows were left out.
  std::array<WCHAR, kAppTitleListChars> titles{};
  bool titlesCut = false;
};

// The slot button k (1 to 12) was pressed.
void OnSlotButton(CLauncherDlg& launcher, int k);

// Looks for a visible, titled window of the program of `path` (of the
// program registered for it, `assocExe`, when the path names a document)
// and brings it to the front; `closeIt` then asks it to close instead of
// activating it. TRUE when one was found.
BOOL FindRunningInstance(std::u16string_view path, std::u16string_view assocExe, BOOL closeIt);

// The EnumWindows callback; `data` is an AppWindowSearch. Stops at the first
// window of the target program.
BOOL EnumAppWindows(HWND window, LPARAM data);

// Asks one window of every slot's program, where one runs, to close, in
// slot order.
void CloseSlotPrograms(CLauncherDlg& launcher);
void CloseSlotPrograms(const SlotTexts& slotPaths, const SlotTexts& assocExe);
