/*
 * Keeps one opaque picture and paints window surfaces into it from the lowest up, later layers
 * replacing earlier ones pixel by pixel. A parallel list of flags records which pixels have been
 * drawn since the last blank or resize. The flags are indexed with the image's width, so both must
 * change size together. The generation rises at each resize, blank and compose, even when the
 * dirty rectangle misses the screen.
 */
#include "gdi/screen.h"

#include <algorithm>

#include "gdi/png_codec.h"

namespace kp::gdi {

namespace {
constexpr std::uint32_t kBlack = 0xFF000000u;
}

Screen::Screen(int width, int height) : image_(width, height) { blank(); }

void Screen::resize(int width, int height, std::uint32_t desktop) {
  image_.resize(width, height);
  image_.fill(premultiply(desktop | kBlack));
  // Sized from the image and not from the arguments, because Surface clamps its sides. The
  // desktop's colour counts as drawn, hence true.
  drawn_.assign(static_cast<std::size_t>(image_.width()) * static_cast<std::size_t>(image_.height()), true);
  ++generation_;
}

void Screen::blank() {
  image_.fill(kBlack);
  drawn_.assign(static_cast<std::size_t>(image_.width()) * static_cast<std::size_t>(image_.height()), false);
  ++generation_;
}

std::int64_t Screen::undrawn_pixels() const { return std::count(drawn_.begin(), drawn_.end(), false); }

void Screen::compose(const std::vector<Layer>& layers, RECT dirty) {
  const LONG left = std::max<LONG>(dirty.left, 0);
  const LONG top = std::max<LONG>(dirty.top, 0);
  const LONG right = std::min<LONG>(dirty.right, image_.width());
  const LONG bottom = std::min<LONG>(dirty.bottom, image_.height());
  ++generation_;
  if (left >= right || top >= bottom) return;

  image_.flush();
  for (const Layer& layer : layers) {
    if (!layer.surface) continue;
    const Surface& s = *layer.surface;
    // The part of the dirty rect that this layer covers with real pixels.
    const LONG l = std::max(left, layer.rect.left);
    const LONG t = std::max(top, layer.rect.top);
    // A layer's rectangle may be larger than its surface: at left 10 with a surface 50 wide,
    // nothing is read past column 60.
    const LONG r = std::min({right, layer.rect.right, layer.rect.left + s.width()});
    const LONG b = std::min({bottom, layer.rect.bottom, layer.rect.top + s.height()});
    if (l >= r || t >= b) continue;
    s.flush();
    for (LONG y = t; y < b; ++y) {
      const std::uint32_t* src = s.row(y - layer.rect.top) + (l - layer.rect.left);
      std::uint32_t* dst = image_.row(y) + l;
      const auto drawn = drawn_.begin() + static_cast<std::ptrdiff_t>(y) * image_.width() + l;
      // A clear pixel is one the window has not painted: what lies below stays.
      for (LONG x = 0; x < r - l; ++x) {
        if (src[x] >> 24 == 0) continue;
        // Replaces without blending, so even a translucent pixel hides the layers below. The last
        // pass then turns 0x80400000 into 0xFF400000.
        dst[x] = src[x];
        drawn[x] = true;
      }
    }
  }
  // Premultiplied values with the alpha forced to opaque are the colours over black.
  for (LONG y = top; y < bottom; ++y) {
    std::uint32_t* p = image_.row(y);
    for (LONG x = left; x < right; ++x) p[x] |= kBlack;
  }
  image_.mark_dirty();
}

bool Screen::write_png(const std::filesystem::path& file) const { return png::write_opaque(image_, file); }

}  // namespace kp::gdi
