// Where the viewer gets the device's screen from.
#pragma once

#include <cstdint>
#include <vector>

namespace kp::emulator {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // rows top to bottom, 0xAARRGGBB
  std::uint64_t generation = 0;
};

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Changes whenever the screen's pixels or size change; cheap to ask often.
  virtual std::uint64_t generation() = 0;
  // Fills `out` with the current screen.
  virtual void copy_frame(Frame& out) = 0;
};

}  // namespace kp::emulator
