// What a GDI handle stands for.
#pragma once

#include <cstdint>

namespace kp::gdi {

enum class ObjectKind { Brush, Pen, Font, Bitmap, Region, Icon, Dc };

class GdiObject {
 public:
  virtual ~GdiObject() = default;
  virtual ObjectKind kind() const = 0;
};

}  // namespace kp::gdi
