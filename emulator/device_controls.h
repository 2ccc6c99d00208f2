// The viewer's panel of controls acting on the device's rooms.
#pragma once

#include "device_session.h"
#include "viewer/controls_sink.h"

namespace kp::emulator {

class DeviceControls : public ControlsSink {
 public:
  explicit DeviceControls(DeviceSession& session) : session_(session) {}

  bool has(Control c) override;
  DeviceStatus status() override;
  void set_ac(AcLine line) override;
  void set_battery(std::optional<int> percent) override;
  void set_card(bool inserted) override;
  void reset(bool hard) override;
  void power_button() override;

 private:
  DeviceSession& session_;
};

}  // namespace kp::emulator
