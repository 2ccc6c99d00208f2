// The ROM's icons, painted at build time (icon_painter.cpp) at 16 and 32
// pixels.
#pragma once

#include <span>
#include <string_view>

#include "rom/rom_catalog.h"

namespace kp::rom {

struct PaintedIcon {
  std::string_view name;             // "calculator", "folder", ...
  std::span<const IconImage> images;  // 16, then 32 pixels
};

std::span<const PaintedIcon> painted_icons();

// The images of one picture; empty for a name that was not painted.
std::span<const IconImage> painted_icon(std::string_view name);

}  // namespace kp::rom
