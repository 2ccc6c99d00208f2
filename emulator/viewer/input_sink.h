// Where the viewer sends the stylus and the keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace kp::emulator {

enum class StylusAction { Down, Move, Up };

class InputSink {
 public:
  virtual ~InputSink() = default;
  // Screen coordinates of the device.
  virtual void stylus(StylusAction action, int x, int y) = 0;
  virtual void key(std::uint8_t virtual_key, bool down) = 0;
  virtual void text(std::u16string_view characters) = 0;
};

}  // namespace kp::emulator
