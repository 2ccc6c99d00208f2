// What the device's runner knows of its window. The window lives in its own
// library, libkdevice_viewer.so, loaded only when there is a display to show
// it on: SDL and the sound, Wayland and X libraries it brings along would
// otherwise cost every headless start about half its loading time.
#pragma once

#include <functional>
#include <string>

#include "viewer/controls_sink.h"
#include "viewer/frame_source.h"
#include "viewer/input_sink.h"

namespace kp::emulator {

struct ViewerOptions {
  std::string title;
  int scale = 2;
  // Smaller when the display cannot hold the whole device at `scale`.
  bool fit_display = true;
};

class DeviceWindow {
 public:
  virtual ~DeviceWindow() = default;
  // Until the window is closed or should_stop() says so.
  virtual void run(const std::function<bool()>& should_stop) = 0;
};

// The viewer library's one entry point: a window, or null with `error`.
using OpenDeviceWindow = DeviceWindow* (*)(const ViewerOptions* options, FrameSource* frames, InputSink* input,
                                           ControlsSink* controls, std::string* error);
inline constexpr char kOpenDeviceWindowName[] = "kdevice_open_window";

}  // namespace kp::emulator
