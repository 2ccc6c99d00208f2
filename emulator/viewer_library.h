// Opens the device's window from libkdevice_viewer.so beside this library.
#pragma once

#include <memory>
#include <string>

#include "viewer/device_window.h"

namespace kp::emulator {

class ViewerLibrary {
 public:
  static constexpr const char* kFileName = "libkdevice_viewer.so";
  // Null with `error` when the library cannot be loaded or SDL opens no window.
  static std::unique_ptr<DeviceWindow> open(const ViewerOptions& options, FrameSource* frames, InputSink* input,
                                            ControlsSink* controls, std::string& error);
};

}  // namespace kp::emulator
