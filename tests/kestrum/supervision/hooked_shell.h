// The messages of the hooked shell (hooked_shell.cpp): Kestrum.exe with a
// few of the launcher's members opened to the tests, for the states that
// other parts of the shell will reach (the administrator's File Explorer, a
// network session, a staged update).
#pragma once

#include "ce/user.h"

namespace ktest {

inline constexpr UINT kHookSetExplorerOpen = WM_APP + 0x3A0;   // wParam: the value
inline constexpr UINT kHookExplorerOpen = WM_APP + 0x3A1;      // returns it
inline constexpr UINT kHookSetSessionActive = WM_APP + 0x3A2;  // wParam: the value
inline constexpr UINT kHookSetUpdatePending = WM_APP + 0x3A3;  // wParam: the value
// Copies m_dateTimeText into the WCHAR buffer at lParam, of wParam characters.
inline constexpr UINT kHookDateTimeText = WM_APP + 0x3A4;
// Opens the configuration sheet as the command does once the password has
// been given; posted, since the sheet is modal.
inline constexpr UINT kHookRunConfigurationSheet = WM_APP + 0x3A5;

}  // namespace ktest
