// Dialog units to pixels. Both dialog faces ("System" and "Tahoma" 8) have
// base units of 6 x 12 pixels on this screen, so a 160-unit-wide template
// fills the 240-pixel width: x = du * 6 / 4, y = du * 12 / 8.
#pragma once

#include "ce/types.h"

namespace kp::controls::dialog_units {

inline constexpr int kBaseX = 6;
inline constexpr int kBaseY = 12;

constexpr int x(int du) { return du * kBaseX / 4; }
constexpr int y(int du) { return du * kBaseY / 8; }
constexpr RECT rect(int x_du, int y_du, int cx_du, int cy_du) {
  return RECT{x(x_du), y(y_du), x(x_du) + x(cx_du), y(y_du) + y(cy_du)};
}

}  // namespace kp::controls::dialog_units
