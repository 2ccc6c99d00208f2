// The controls around the device's screen: cradle, battery, card, resets and
// the power button, and the state they show.
#pragma once

#include <optional>

#include "viewer/viewer_layout.h"

namespace kp::emulator {

enum class AcLine { Offline, Online, BackupPower, Unknown };

struct DeviceStatus {
  AcLine ac = AcLine::Unknown;
  std::optional<int> battery_percent;  // none: unknown
  bool card_inserted = false;
};

class ControlsSink {
 public:
  virtual ~ControlsSink() = default;
  // Whether one of the panel's controls (or the power button) works on this
  // device; the viewer greys out the others.
  virtual bool has(Control c) = 0;
  virtual DeviceStatus status() = 0;
  virtual void set_ac(AcLine line) = 0;
  virtual void set_battery(std::optional<int> percent) = 0;
  virtual void set_card(bool inserted) = 0;
  virtual void reset(bool hard) = 0;
  virtual void power_button() = 0;
};

}  // namespace kp::emulator
