// Loads the device library beside the kdevice program and starts a device.
#pragma once

#include <string>
#include <vector>

namespace kp::emulator {

class DeviceLibrary {
 public:
  static constexpr const char* kFileName = "libkdevice_device.so";
  // The exit status of `kdevice start` with these words.
  static int start(const std::vector<std::string>& words);
};

}  // namespace kp::emulator
