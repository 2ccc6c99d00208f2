/*
 * Looks a picture up by exact, case-sensitive name, walking the painted table.
 */
#include "rom/icons/icon_data.h"

namespace kp::rom {

std::span<const IconImage> painted_icon(std::string_view name) {
  for (const PaintedIcon& icon : painted_icons())
    if (icon.name == name) return icon.images;
  return {};
}

}  // namespace kp::rom
