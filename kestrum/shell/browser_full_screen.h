// Internet Explorer's full-screen setting, which the shell keeps in line with
// the record's `ieFullScreen` while it runs.
#pragma once

#include "ce/types.h"

inline constexpr const WCHAR* kBrowserMainKey = u"SOFTWARE\\Microsoft\\Internet Explorer\\Main";

// Writes "FullScreen" = 1 or 0 under HKEY_CURRENT_USER, creating the key.
void WriteBrowserFullScreen(BOOL fullScreen);
