// The system's own icons (LoadIconW with a null instance): the application
// window, and the error, question, warning and information signs of the
// message boxes. They are drawn from shapes, not from files.
#pragma once

#include <cstdint>
#include <vector>

#include "ce/resources.h"

namespace kp::gdi {
class Gdi;
}

namespace kp::controls {

class SystemIcons {
 public:
  explicit SystemIcons(gdi::Gdi& gdi) : gdi_(gdi) {}

  // The calling process's shared copy; null for an unknown number.
  HICON icon(int id);
  // A new icon the caller owns, at 32 x 32 with a 16 x 16 image too.
  HICON make(int id) const;
  static bool known(int id);
  // 0xAARRGGBB pixels of the picture at that size.
  static std::vector<std::uint32_t> render(int id, int size);

 private:
  gdi::Gdi& gdi_;
};

}  // namespace kp::controls
