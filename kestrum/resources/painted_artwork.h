// Kestrum's pictures, painted when the program is built: its icons, each at
// 16 and 32 pixels, and the bitmap of the launcher's toolbar faces.
#pragma once

#include <span>

#include "ce/resources.h"

std::span<const kp::res::Icon> PaintedIcons();
std::span<const kp::res::Bitmap> PaintedBitmaps();

// The bar's pictures (Taskrail.exe), painted the same way: its icons and the
// bitmap behind its hidden controls.
std::span<const kp::res::Icon> PaintedBarIcons();
std::span<const kp::res::Bitmap> PaintedBarBitmaps();

// The uninstaller's icon (uninstall.exe).
std::span<const kp::res::Icon> PaintedUninstallIcons();
