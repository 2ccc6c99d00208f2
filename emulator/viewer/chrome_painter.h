// Draws the device around its screen: the case, the hardware buttons, the
// d-pad, the power button and the panel of controls with their state.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "viewer/controls_sink.h"
#include "viewer/viewer_layout.h"

namespace kp::emulator {

struct ChromeState {
  std::optional<DeviceStatus> status;  // none: the device has no such controls
  std::set<Control> available;         // the panel's controls that work
  bool has_input = false;              // the hardware buttons do something
  bool has_screen = false;
  Control pressed = Control::None;
};

class ChromePainter {
 public:
  // Paints a window of the given size into `argb` (0xAARRGGBB, opaque).
  static void paint(const ViewerLayout& layout, const ChromeState& state, int width, int height,
                    std::vector<std::uint32_t>& argb);
};

}  // namespace kp::emulator
