// The handheld's application buttons: while the shell runs they belong to
// its main window, so pressing one starts nothing.
#pragma once

#include "ce/user.h"

inline constexpr UINT kFirstHardwareKey = 0xC1;
inline constexpr UINT kLastHardwareKey = 0xCF;

// Takes every application key from the standard shell (through coredll's
// UnregisterFunc1 when the device has it) and registers it for `window`,
// with the key code as the hot key's id.
void CaptureHardwareKeys(HWND window);
// Gives the keys up again.
void ReleaseHardwareKeys(HWND window);
