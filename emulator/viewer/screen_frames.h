// The device's screen as the viewer's frame source. The screen is device
// state, so every look at it runs with the baton.
#pragma once

#include <functional>

#include "gdi/screen.h"
#include "viewer/frame_source.h"

namespace kp::emulator {

class ScreenFrames : public FrameSource {
 public:
  using WithBaton = std::function<void(const std::function<void()>&)>;
  // `screen` is asked each time: it may be replaced or gone (null).
  ScreenFrames(WithBaton with_baton, std::function<const gdi::Screen*()> screen)
      : with_baton_(std::move(with_baton)), screen_(std::move(screen)) {}

  std::uint64_t generation() override;
  void copy_frame(Frame& out) override;

  // The pixels of a screen as 0xAARRGGBB rows (baton holder only).
  static void copy(const gdi::Screen& screen, Frame& out);

 private:
  WithBaton with_baton_;
  std::function<const gdi::Screen*()> screen_;
};

}  // namespace kp::emulator
