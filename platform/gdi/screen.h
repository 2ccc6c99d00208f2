// The device's screen: composes the visible top-level windows' surfaces into
// one image, which the viewer shows and the screenshot saves. Like a frame
// buffer, a pixel that no window covers keeps what it showed last: the
// picture of a window hidden since, or the desktop's background that a new
// size of the screen starts with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ce/types.h"
#include "gdi/surface.h"

namespace kp::gdi {

class Screen {
 public:
  // Starts dark, with no pixel drawn.
  Screen(int width, int height);
  // A turned screen starts again from the desktop's background (0xAARRGGBB).
  void resize(int width, int height, std::uint32_t desktop);
  // Dark, as a suspended device shows it, with no pixel drawn.
  void blank();

  struct Layer {
    const Surface* surface;
    RECT rect;  // screen rect of the surface
  };
  // Redraws only `dirty` (screen pixels) from the layers, bottom to top.
  // The screen has no transparency: a translucent pixel shows as if over black.
  void compose(const std::vector<Layer>& bottom_to_top, RECT dirty);
  // How many pixels show nothing a window or the desktop drew: a black hole.
  std::int64_t undrawn_pixels() const;

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  std::uint32_t pixel(int x, int y) const { return image_.pixel(x, y); }
  const Surface& image() const { return image_; }
  bool write_png(const std::filesystem::path& file) const;  // the screenshot
  std::uint64_t generation() const { return generation_; }  // bumps at every compose

 private:
  Surface image_;
  std::vector<bool> drawn_;  // row by row
  std::uint64_t generation_ = 0;
};

}  // namespace kp::gdi
