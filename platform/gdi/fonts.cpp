/*
 * Resolves logical fonts to shared faces, measures them and keeps recently shaped texts. The
 * constructor sets up one pango context and measures the family's cell at a large size; face()
 * uses that ratio to turn a cell height into an em, then caches the result by its effective
 * attributes. The width and layout caches use a face's address as a key, which works because
 * cached faces are dropped only in the destructor.
 */
#include "gdi/fonts.h"

#include <algorithm>
#include <cmath>

#include <pango/pangofc-fontmap.h>

#include "gdi/font_config.h"
#include "gdi/glyph_images.h"
#include "gdi/glyph_runs.h"

namespace kp::gdi {

namespace {
int to_pixels(int pango_units) { return static_cast<int>(std::lround(static_cast<double>(pango_units) / PANGO_SCALE)); }
}  // namespace

Fonts::Fonts() {
  FcConfig* config = device_font_config();
  map_ = pango_cairo_font_map_new();
  if (config && PANGO_IS_FC_FONT_MAP(map_)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map_), config);
  context_ = pango_font_map_create_context(map_);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context_, 96.0);
  pango_context_set_language(context_, pango_language_from_string("en"));

  PangoFontDescription* probe = pango_font_description_new();
  pango_font_description_set_family(probe, kFamily);
  pango_font_description_set_stretch(probe, kStretch);
  // A large probe keeps rounding out of the ratio: a cell of 1164 pixels at 1000 gives 1.164.
  constexpr int kProbePixels = 1000;
  pango_font_description_set_absolute_size(probe, kProbePixels * PANGO_SCALE);
  PangoFontMetrics* m = pango_context_get_metrics(context_, probe, nullptr);
  const double cell = static_cast<double>(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) /
                      PANGO_SCALE;
  pango_font_metrics_unref(m);
  pango_font_description_free(probe);
  // Without usable metrics the ratio stays 1.0, so face() never divides by zero.
  if (cell > 0) cell_per_em_ = cell / kProbePixels;
  // Made last because it is handed the finished context, with its font options and resolution
  // already set.
  glyph_runs_ = std::make_unique<GlyphRuns>(context_);
  glyph_images_ = std::make_unique<GlyphImages>();
}

// The index goes before the list its iterators point into, and the caches and glyph stores go
// before the context and font map they were built from.
Fonts::~Fonts() {
  layout_index_.clear();
  layouts_.clear();
  max_widths_.clear();
  glyph_images_.reset();
  glyph_runs_.reset();
  cache_.clear();
  g_object_unref(context_);
  g_object_unref(map_);
}

std::shared_ptr<const FontFace> Fonts::face(const LOGFONTW& lf) {
  // A cell height (positive) is kept as asked; an em (negative, or the
  // default) is Tahoma's, which the stand-in fills with a smaller em.
  double em_pixels = 0;
  if (lf.lfHeight < 0) {
    // A height of -11 gives 11 * 21 / 22 = 10.5 pixels, the same em as a height of 0.
    em_pixels = -static_cast<double>(lf.lfHeight) * kEmScale;
  } else if (lf.lfHeight > 0) {
    // A cell height is divided by the measured ratio: with 1.164, a height of 16 gives an em of
    // about 13.7 pixels.
    em_pixels = lf.lfHeight / cell_per_em_;
  } else {
    em_pixels = -static_cast<double>(kDefaultHeight) * kEmScale;
  }
  em_pixels = std::clamp(em_pixels, 1.0, 1000.0);
  const int size = static_cast<int>(std::lround(em_pixels * PANGO_SCALE));
  // Zero or a negative weight means normal; other values are held between 100 and 1000.
  const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 1000);
  const bool italic = lf.lfItalic != 0;
  const bool underline = lf.lfUnderline != 0;
  const bool strike = lf.lfStrikeOut != 0;
  // The key holds the size after scaling and clamping, so heights 0 and -11 share a face. The
  // requested face name is left out because kFamily is used whatever the name.
  const auto key = std::make_tuple(size, weight, italic, underline, strike);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;

  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, kFamily);
  pango_font_description_set_stretch(d, kStretch);
  pango_font_description_set_absolute_size(d, size);
  pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  FontMetrics metrics = measure(d);
  // The part of the cell beyond the em: a height of 20 with an em of 17.2 leaves 3. Rounding can
  // make the em the larger, hence the floor of 0.
  metrics.internal_leading = std::max(0, metrics.height - static_cast<int>(std::lround(em_pixels)));
  // The face takes over the description and frees it in its destructor, so it must not be freed
  // here.
  auto face = std::make_shared<const FontFace>(d, metrics, underline, strike);
  cache_.emplace(key, face);
  return face;
}

FontMetrics Fonts::measure(const PangoFontDescription* d) const {
  PangoFontMetrics* m = pango_context_get_metrics(context_, d, nullptr);
  FontMetrics out;
  out.ascent = to_pixels(pango_font_metrics_get_ascent(m));
  out.descent = to_pixels(pango_font_metrics_get_descent(m));
  // Summed from the rounded parts so that ascent and descent always fill the line: 9.4 and 2.4
  // give 9 + 2 = 11, not 12.
  out.height = out.ascent + out.descent;
  out.average_width = std::max(1, to_pixels(pango_font_metrics_get_approximate_char_width(m)));
  pango_font_metrics_unref(m);
  return out;
}

int Fonts::max_width(const FontFace& face) {
  if (auto it = max_widths_.find(&face); it != max_widths_.end()) return it->second;
  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_font_description(layout, face.description());
  int widest = 0;
  for (char c = 0x20; c < 0x7F; ++c) {
    // The length is given because a single char has no terminator.
    pango_layout_set_text(layout, &c, 1);
    int w = 0;
    pango_layout_get_pixel_size(layout, &w, nullptr);
    widest = std::max(widest, w);
  }
  g_object_unref(layout);
  // Keeps the maximum from falling below the average width reported for the same face.
  const int result = std::max(widest, face.metrics().average_width);
  max_widths_.emplace(&face, result);
  return result;
}

std::shared_ptr<const ShapedText> Fonts::find_layout(const LayoutKey& key) {
  auto it = layout_index_.find(key);
  if (it == layout_index_.end()) return nullptr;
  // Splicing moves the node to the front without invalidating iterators, so the index entry stays
  // correct.
  layouts_.splice(layouts_.begin(), layouts_, it->second);
  return it->second->second;
}

void Fonts::keep_layout(const LayoutKey& key, std::shared_ptr<const ShapedText> shaped) {
  // An entry under the same key is removed first, so the list and the index keep one node for each
  // key.
  if (auto it = layout_index_.find(key); it != layout_index_.end()) {
    layouts_.erase(it->second);
    layout_index_.erase(it);
  }
  layouts_.emplace_front(key, std::move(shaped));
  layout_index_.emplace(key, layouts_.begin());
  if (layouts_.size() > kKeptLayouts) {
    // The 257th layout pushes out the least recently used one. Its index entry goes first, as the
    // key is read from the node; a caller still holding the shared text keeps it alive.
    layout_index_.erase(layouts_.back().first);
    layouts_.pop_back();
  }
}

}  // namespace kp::gdi
