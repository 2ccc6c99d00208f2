#include "gdi/glyph_images.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kp::gdi {

namespace {

// Each channel of `x` times a / 255, rounded as pixman rounds it, two
// channels at a time.
inline std::uint32_t mul(std::uint32_t x, std::uint32_t a) {
  std::uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Channel by channel, saturated.
inline std::uint32_t add(std::uint32_t x, std::uint32_t y) {
  std::uint32_t rb = (x & 0x00FF00FFu) + (y & 0x00FF00FFu);
  rb = (rb | (0x10000100u - ((rb >> 8) & 0x00FF00FFu))) & 0x00FF00FFu;
  std::uint32_t ag = ((x >> 8) & 0x00FF00FFu) + ((y >> 8) & 0x00FF00FFu);
  ag = (ag | (0x10000100u - ((ag >> 8) & 0x00FF00FFu))) & 0x00FF00FFu;
  return rb | (ag << 8);
}

// The premultiplied `src` (opaque) through coverage `m` over `dst`.
inline std::uint32_t over(std::uint32_t src, std::uint32_t m, std::uint32_t dst) {
  return m == 0xFF ? src : add(mul(src, m), mul(dst, 0xFF - m));
}

// Where cairo puts a glyph given at `v`: the nearest pixel, halves up.
inline int pixel_position(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Cairo's fixed point: 1/256 pixels, the nearest.
inline std::int32_t fixed(double v) { return static_cast<std::int32_t>(std::nearbyint(v * 256.0)); }

}  // namespace

GlyphImages::~GlyphImages() {
  for (auto& f : fonts_) g_object_unref(f->font);
}

GlyphImages::Image GlyphImages::render(PangoFont* font, PangoGlyph glyph) {
  Image img;
  cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) return img;
  cairo_glyph_t g{glyph, 0, 0};
  cairo_text_extents_t ink{};
  cairo_scaled_font_glyph_extents(scaled, &g, 1, &ink);
  // A margin round the ink: a coverage that reaches it was not all caught.
  constexpr int kMargin = 2;
  img.left = static_cast<int>(std::floor(ink.x_bearing)) - kMargin;
  img.top = static_cast<int>(std::floor(ink.y_bearing)) - kMargin;
  img.width = static_cast<int>(std::ceil(ink.x_bearing + ink.width)) + kMargin - img.left;
  img.height = static_cast<int>(std::ceil(ink.y_bearing + ink.height)) + kMargin - img.top;
  if (img.width <= 0 || img.height <= 0 || img.width > 512 || img.height > 512) return img;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, img.width, img.height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_set_scaled_font(cr, scaled);
  g.x = -img.left;
  g.y = -img.top;
  cairo_show_glyphs(cr, &g, 1);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Kept only as far as it has coverage.
  bool edge = false;
  int x0 = img.width, y0 = img.height, x1 = 0, y1 = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (!data[y * stride + x]) continue;
      if (x == 0 || y == 0 || x + 1 == img.width || y + 1 == img.height) edge = true;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x + 1);
      y1 = std::max(y1, y + 1);
    }
  if (x0 >= x1) x0 = x1 = y0 = y1 = 0;
  for (int y = y0; y < y1; ++y) img.coverage.insert(img.coverage.end(), data + y * stride + x0, data + y * stride + x1);
  img.left += x0;
  img.top += y0;
  img.width = x1 - x0;
  img.height = y1 - y0;
  img.box_left = fixed(ink.x_bearing);
  img.box_top = fixed(ink.y_bearing);
  img.box_right = fixed(ink.x_bearing + ink.width);
  img.box_bottom = fixed(ink.y_bearing + ink.height);
  // A glyph without ink (a space) counts differently among cairo's
  // versions when it tells overlaps; such lines stay with cairo.
  const bool inked = img.box_left != img.box_right && img.box_top != img.box_bottom;
  img.usable = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && !edge && inked;
  cairo_surface_destroy(s);
  return img;
}

const GlyphImages::Image& GlyphImages::image(PangoFont* font, PangoGlyph glyph) {
  if (!last_ || last_->font != font) {
    auto at = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& f) { return f->font == font; });
    if (at == fonts_.end()) {
      fonts_.push_back(std::make_unique<FontImages>());
      fonts_.back()->font = PANGO_FONT(g_object_ref(font));
      at = fonts_.end() - 1;
    }
    last_ = at->get();
  }
  auto it = last_->images.find(glyph);
  if (it != last_->images.end()) return it->second;
  return last_->images.emplace(glyph, render(font, glyph)).first->second;
}

bool GlyphImages::ready(PangoFont* font, const PangoGlyphString* glyphs) {
  if (!font) return false;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& info = glyphs->glyphs[i];
    if (info.glyph == PANGO_GLYPH_EMPTY) continue;
    if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || !image(font, info.glyph).usable) return false;
  }
  return true;
}

bool GlyphImages::draw(Surface& target, const std::vector<RECT>& clip, PangoFont* font,
                       const PangoGlyphString* glyphs, int x, int baseline, std::uint32_t pixel) {
  if (!font) return false;
  struct Placed {
    const Image* image;
    int x, y;  // of the coverage's corner, target pixels
  };
  std::vector<Placed> placed;
  placed.reserve(static_cast<std::size_t>(glyphs->num_glyphs));
  RECT box{0, 0, 0, 0};  // of all coverages
  // Whether a glyph's ink box meets the box of those before it, as cairo
  // judges it: then it adds the coverages up before compositing.
  bool overlap = false;
  std::int32_t ink_left = INT32_MAX, ink_top = INT32_MAX, ink_right = INT32_MIN, ink_bottom = INT32_MIN;
  int pen = 0;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& info = glyphs->glyphs[i];
    if (info.glyph != PANGO_GLYPH_EMPTY) {
      // Nothing is drawn before every glyph is found ready.
      if (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;
      const Image& img = image(font, info.glyph);
      if (!img.usable) return false;
      const double gx = x + static_cast<double>(pen + info.geometry.x_offset) / PANGO_SCALE;
      const double gy = baseline + static_cast<double>(info.geometry.y_offset) / PANGO_SCALE;
      const Placed p{&img, pixel_position(gx) + img.left, pixel_position(gy) + img.top};
      const RECT r{p.x, p.y, p.x + img.width, p.y + img.height};
      box = placed.empty() ? r
                           : RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                                  std::max(box.bottom, r.bottom)};
      placed.push_back(p);
      const std::int32_t l = fixed(gx) + img.box_left, t = fixed(gy) + img.box_top;
      const std::int32_t rt = fixed(gx) + img.box_right, b = fixed(gy) + img.box_bottom;
      if (!overlap) overlap = rt > ink_left && l < ink_right && b > ink_top && t < ink_bottom;
      ink_left = std::min(ink_left, l);
      ink_top = std::min(ink_top, t);
      ink_right = std::max(ink_right, rt);
      ink_bottom = std::max(ink_bottom, b);
    }
    pen += info.geometry.width;
  }
  if (placed.empty()) return true;
  target.flush();
  const RECT bounds{0, 0, target.width(), target.height()};
  // What `pixel` through each coverage over the background gives is kept
  // while the background stays the same: text goes over one, mostly.
  Blends& b = blends_;
  auto new_pair = [&](std::uint32_t dst) {
    b.src = pixel;
    b.dst = dst;
    if (++b.generation == 0) {
      b.made.fill(0);
      b.generation = 1;
    }
  };
  if (b.src != pixel || b.generation == 0) new_pair(b.dst);
  // Composites `coverage` (rows of `width`, covering `area`) within the clip.
  auto composite = [&](const std::uint8_t* coverage, int width, const RECT& area) {
    for (const RECT& c : clip) {
      const RECT part{std::max({c.left, area.left, bounds.left}), std::max({c.top, area.top, bounds.top}),
                      std::min({c.right, area.right, bounds.right}), std::min({c.bottom, area.bottom, bounds.bottom})};
      if (part.left >= part.right || part.top >= part.bottom) continue;
      for (LONG y = part.top; y < part.bottom; ++y) {
        // The surface's rows and the kept blends are apart.
        std::uint32_t* __restrict row = target.row(y);
        const std::uint8_t* cov = coverage + static_cast<std::ptrdiff_t>(y - area.top) * width - area.left;
        std::uint32_t dst = b.dst, generation = b.generation;
        for (LONG px = part.left; px < part.right; ++px) {
          const std::uint32_t m = cov[px];
          if (!m) continue;
          const std::uint32_t d = row[px];
          if (d != dst) {
            new_pair(d);
            dst = d;
            generation = b.generation;
          }
          if (b.made[m] != generation) {
            b.value[m] = over(pixel, m, d);
            b.made[m] = generation;
          }
          row[px] = b.value[m];
        }
      }
    }
  };
  if (overlap) {
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    line_.assign(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh), 0);
    for (const Placed& p : placed) {
      const Image& img = *p.image;
      for (int y = 0; y < img.height; ++y) {
        std::uint8_t* out = &line_[static_cast<std::size_t>((p.y - box.top + y) * bw + (p.x - box.left))];
        const std::uint8_t* in = &img.coverage[static_cast<std::size_t>(y * img.width)];
        for (int k = 0; k < img.width; ++k) out[k] = static_cast<std::uint8_t>(std::min(0xFF, out[k] + in[k]));
      }
    }
    composite(line_.data(), bw, box);
  } else {
    for (const Placed& p : placed)
      composite(p.image->coverage.data(), p.image->width,
                RECT{p.x, p.y, p.x + p.image->width, p.y + p.image->height});
  }
  target.mark_dirty();
  return true;
}

}  // namespace kp::gdi
