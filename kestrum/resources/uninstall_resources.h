// The resources of uninstall.exe: its dialog, its text and its icon, and the
// numbers that tie the uninstaller's code to them.
#pragma once

#include "ce/resources.h"

inline constexpr int IDD_UNINSTALL = 102;
inline constexpr int IDI_UNINSTALL = 128;
inline constexpr int IDC_UNINSTALL = 1000;
inline constexpr int IDC_UNINSTALL_CANCEL = 1001;

const kp::res::ResourceTable& UninstallResources();
