// The device's screen: composes the visible top-level windows' surfaces into
// one image, which the viewer shows and the screenshot saves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ce/types.h"
#include "gdi/surface.h"

namespace kp::gdi {

class Screen {
 public:
  Screen(int width, int height);
  void resize(int width, int height);

  struct Layer {
    const Surface* surface;
    RECT rect;  // screen rect of the surface
  };
  // Redraws only `dirty` (screen pixels) from the layers, bottom to top;
  // uncovered areas are black. The screen has no transparency: a translucent
  // pixel shows as if over black.
  void compose(const std::vector<Layer>& bottom_to_top, RECT dirty);

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  std::uint32_t pixel(int x, int y) const { return image_.pixel(x, y); }
  const Surface& image() const { return image_; }
  bool write_png(const std::filesystem::path& file) const;  // the screenshot
  std::uint64_t generation() const { return generation_; }  // bumps at every compose

 private:
  Surface image_;
  std::uint64_t generation_ = 0;
};

}  // namespace kp::gdi
