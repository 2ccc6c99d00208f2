/*
 * Scans an icon's images for the closest size, giving null when it has none.
 */
#include "gdi/icon.h"

#include <cstdlib>

namespace kp::gdi {

const Surface* Icon::nearest(int width, int height) const {
  const Surface* best = nullptr;
  long best_distance = 0;
  for (const auto& image : images_) {
    const long distance = std::labs(image->width() - width) + std::labs(image->height() - height);
    // For 24 x 24, both 16 x 16 and 32 x 32 are 16 away; 32 x 32 wins in either order.
    const bool larger = best && image->width() * image->height() > best->width() * best->height();
    if (!best || distance < best_distance || (distance == best_distance && larger)) {
      best = image.get();
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace kp::gdi
