// The viewer's stylus and keys, delivered to the device's window manager.
#pragma once

#include "device_session.h"
#include "viewer/input_sink.h"

namespace kp::emulator {

class DeviceInput : public InputSink {
 public:
  explicit DeviceInput(DeviceSession& session) : session_(session) {}

  void stylus(StylusAction action, int x, int y) override;
  void key(std::uint8_t virtual_key, bool down) override;
  void text(std::u16string_view characters) override;

 private:
  DeviceSession& session_;
};

}  // namespace kp::emulator
