/*
 * Hands the device's screen to the viewer as generation numbers and pixel copies. Both calls look
 * the screen up inside the baton callback; that callback writes to the caller's variables by
 * reference, so it must have finished when with_baton_ returns.
 */
#include "viewer/screen_frames.h"

#include <cstring>

namespace kp::emulator {

std::uint64_t ScreenFrames::generation() {
  std::uint64_t g = 0;
  with_baton_([&] {
    if (const gdi::Screen* s = screen_()) g = s->generation();
  });
  return g;
}

void ScreenFrames::copy_frame(Frame& out) {
  with_baton_([&] {
    if (const gdi::Screen* s = screen_()) {
      copy(*s, out);
    } else {
      // With no screen the frame is empty with generation 0, the same number generation() gives
      // then.
      out = Frame{};
    }
  });
}

void ScreenFrames::copy(const gdi::Screen& screen, Frame& out) {
  const gdi::Surface& image = screen.image();
  image.flush();
  out.width = image.width();
  out.height = image.height();
  out.generation = screen.generation();
  out.argb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  // The screen is opaque, so its premultiplied pixels are its colours.
  for (int y = 0; y < out.height; ++y)
    std::memcpy(out.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width), image.row(y),
                static_cast<std::size_t>(out.width) * 4);
}

}  // namespace kp::emulator
