// The shell's notification on the device: the update countdown, the update
// message and the scripts' report all show under this class and id, so
// each replaces the one before and the exit takes the last one away.
#pragma once

#include "ce/aygshell.h"

inline constexpr CLSID kShellNotificationClass = {0x4b657374, 0x7275, 0x6d00, {0x8b, 0x2e, 0x47, 0x61, 0x74, 0x65, 0x14, 0x71}};
inline constexpr DWORD kShellNotificationId = 471113;
