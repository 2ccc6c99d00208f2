// Which of a program's painted icons the device's screen shows in an area:
// the one whose opaque pixels, at the given size, all lie there at some place.
#pragma once

#include <initializer_list>
#include <span>

#include "ce/resources.h"
#include "user/window_manager.h"

namespace ktest {

inline bool ScreenShowsImage(kp::user::WindowManager& wm, const RECT& area, const kp::res::Image& image) {
  for (int top = area.top; top + image.height <= area.bottom; ++top)
    for (int left = area.left; left + image.width <= area.right; ++left) {
      bool all = true;
      for (int y = 0; y < image.height && all; ++y)
        for (int x = 0; x < image.width && all; ++x) {
          const std::uint32_t p = image.argb[y * image.width + x];
          if (p >> 24 == 0xFF) all = (wm.pixel(left + x, top + y) & 0xFFFFFF) == (p & 0xFFFFFF);
        }
      if (all) return true;
    }
  return false;
}

// The first of `candidates` shown inside `area`; 0 for none. Baton holder only.
inline int IconShownIn(kp::user::WindowManager& wm, const RECT& area, std::span<const kp::res::Icon> icons,
                       std::initializer_list<int> candidates, int size) {
  for (int candidate : candidates)
    for (const kp::res::Icon& icon : icons)
      for (const kp::res::Image& image : icon.images)
        if (icon.id == candidate && image.width == size && ScreenShowsImage(wm, area, image)) return candidate;
  return 0;
}

}  // namespace ktest
