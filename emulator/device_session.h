// What a command's device-side code may use: the device, and the one way to
// act on it from outside.
#pragma once

#include <filesystem>
#include <functional>

#include "device/device.h"

namespace kp::emulator {

class DeviceSession {
 public:
  virtual ~DeviceSession() = default;

  virtual Device& device() = 0;
  virtual bool simulated() const = 0;
  virtual const std::filesystem::path& image() const = 0;

  // Runs fn with the baton; on a simulated device, then lets the device run
  // until it is idle, so that the answer sees what fn set going.
  virtual void on_device(const std::function<void()>& fn) = 0;

  // Asks the device process to stop in order; the answer to the stop command
  // goes out once the image is consistent.
  virtual void request_stop() = 0;
  // A stop was asked for (kdevice stop, a signal): long work ends early.
  virtual bool stopping() const = 0;
};

}  // namespace kp::emulator
