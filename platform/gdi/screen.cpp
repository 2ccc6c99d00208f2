#include "gdi/screen.h"

#include <algorithm>
#include <cstring>

#include "gdi/png_codec.h"

namespace kp::gdi {

namespace {
constexpr std::uint32_t kBlack = 0xFF000000u;
}

Screen::Screen(int width, int height) : image_(width, height) { image_.fill(kBlack); }

void Screen::resize(int width, int height) {
  image_.resize(width, height);
  image_.fill(kBlack);
  ++generation_;
}

void Screen::compose(const std::vector<Layer>& layers, RECT dirty) {
  const LONG left = std::max<LONG>(dirty.left, 0);
  const LONG top = std::max<LONG>(dirty.top, 0);
  const LONG right = std::min<LONG>(dirty.right, image_.width());
  const LONG bottom = std::min<LONG>(dirty.bottom, image_.height());
  ++generation_;
  if (left >= right || top >= bottom) return;

  image_.flush();
  for (LONG y = top; y < bottom; ++y) std::fill(image_.row(y) + left, image_.row(y) + right, kBlack);

  for (const Layer& layer : layers) {
    if (!layer.surface) continue;
    const Surface& s = *layer.surface;
    // The part of the dirty rect that this layer covers with real pixels.
    const LONG l = std::max(left, layer.rect.left);
    const LONG t = std::max(top, layer.rect.top);
    const LONG r = std::min({right, layer.rect.right, layer.rect.left + s.width()});
    const LONG b = std::min({bottom, layer.rect.bottom, layer.rect.top + s.height()});
    if (l >= r || t >= b) continue;
    s.flush();
    for (LONG y = t; y < b; ++y) {
      const std::uint32_t* src = s.row(y - layer.rect.top) + (l - layer.rect.left);
      std::uint32_t* dst = image_.row(y) + l;
      std::memcpy(dst, src, static_cast<std::size_t>(r - l) * 4);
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
