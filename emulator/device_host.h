// The device of one `kdevice start`: it owns the device, answers requests one
// at a time and knows when it is asked to stop.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "command_table.h"
#include "device_controls.h"
#include "device_input.h"
#include "device_session.h"
#include "handler_table.h"
#include "reply.h"
#include "start_options.h"
#include "viewer/controls_sink.h"
#include "viewer/frame_source.h"
#include "viewer/input_sink.h"
#include "viewer/screen_frames.h"

namespace kp::emulator {

class DeviceHost : public DeviceSession {
 public:
  // Builds and boots the device; throws std::runtime_error when it cannot.
  DeviceHost(const StartOptions& options, const CommandTable& commands, const HandlerTable& handlers);
  ~DeviceHost() override;
  DeviceHost(const DeviceHost&) = delete;
  DeviceHost& operator=(const DeviceHost&) = delete;

  // Carries out one request; requests from any thread run one at a time.
  Reply handle(const Request& request);

  bool stop_requested() const;
  // Returns once a stop was asked for.
  void wait_for_stop();
  // Ends the device in order (every process ended, the image written). After
  // this every request is refused.
  void shut_down();

  // What the viewer shows and where its input goes; null while the device
  // has no such part.
  FrameSource* frame_source() { return &frames_; }
  InputSink* input_sink() { return &input_; }
  ControlsSink* controls_sink() { return &controls_; }

  // DeviceSession
  Device& device() override { return *device_; }
  bool simulated() const override { return simulated_; }
  const std::filesystem::path& image() const override { return image_; }
  void on_device(const std::function<void()>& fn) override;
  void request_stop() override;
  bool stopping() const override { return stop_requested(); }

 private:
  const CommandTable& commands_;
  const HandlerTable& handlers_;
  const std::filesystem::path image_;
  const bool simulated_;
  std::unique_ptr<Device> device_;
  DeviceControls controls_{*this};
  DeviceInput input_{*this};
  ScreenFrames frames_{[this](const std::function<void()>& fn) { device_->with_baton(fn); },
                       [this]() -> const gdi::Screen* { return &device_->user().screen(); }};

  std::mutex request_mutex_;  // one request at a time
  bool shut_down_ = false;

  mutable std::mutex stop_mutex_;
  std::condition_variable stop_cv_;
  bool stop_requested_ = false;
};

}  // namespace kp::emulator
