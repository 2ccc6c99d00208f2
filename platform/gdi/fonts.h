// The device's fonts. Its one face, Tahoma (which the "System" face of the
// dialog templates also names), is stood in for by DejaVu Sans Condensed,
// drawn a little smaller than asked: at 8 pt its cell, x-height and average
// letter width then come within a few per cent of Tahoma's, so texts fill
// the room the templates give them. Descriptions and metrics are cached per
// size and style; rendering is unhinted so that text comes out the same on
// every host.
#pragma once

#include <pango/pangocairo.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ce/gdi.h"
#include "gdi/glyph_line.h"

namespace kp::gdi {

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;  // ascent + descent: the line height of text
  int internal_leading = 0;
  int average_width = 0;
};

// A resolved font: what text drawing and measuring use.
class FontFace {
 public:
  FontFace(PangoFontDescription* description, FontMetrics metrics, bool underline, bool strike_out)
      : description_(description), metrics_(metrics), underline_(underline), strike_out_(strike_out) {}
  ~FontFace() { pango_font_description_free(description_); }
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const PangoFontDescription* description() const { return description_; }
  const FontMetrics& metrics() const { return metrics_; }
  bool underline() const { return underline_; }
  bool strike_out() const { return strike_out_; }
  int weight() const { return pango_font_description_get_weight(description_); }
  bool italic() const { return pango_font_description_get_style(description_) != PANGO_STYLE_NORMAL; }

 private:
  PangoFontDescription* description_;
  FontMetrics metrics_;
  bool underline_;
  bool strike_out_;
};

class GlyphRuns;
class GlyphImages;

// A text laid out in one face with one set of options: as pango shaped it, or
// as lines put together from kept glyphs (then `layout` is null).
struct ShapedText {
  ShapedText() = default;
  ShapedText(const ShapedText&) = delete;
  ShapedText& operator=(const ShapedText&) = delete;
  ~ShapedText() {
    if (layout) g_object_unref(layout);
    if (font) g_object_unref(font);
  }
  PangoLayout* layout = nullptr;
  std::vector<GlyphLine> lines;
  PangoFont* font = nullptr;  // of the lines' glyphs
  std::string utf8;
  std::vector<int> unit_to_byte;  // UTF-16 unit index -> byte offset, for unprefixed text
};

class Fonts {
 public:
  // Shaping is the dearest part of text: the same captions and labels are
  // measured and drawn on every paint, so the recent layouts are kept.
  // Faces live as long as the fonts, so a face's address names it.
  using LayoutKey = std::tuple<const FontFace*, std::u16string, unsigned, int, int>;
  std::shared_ptr<const ShapedText> find_layout(const LayoutKey& key);
  void keep_layout(const LayoutKey& key, std::shared_ptr<const ShapedText> shaped);
  static constexpr std::size_t kKeptLayouts = 256;

  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  PangoContext* context() const { return context_; }
  GlyphRuns& glyph_runs() { return *glyph_runs_; }
  GlyphImages& glyph_images() { return *glyph_images_; }
  std::shared_ptr<const FontFace> face(const LOGFONTW& logfont);
  // The widest of the printable ASCII characters, standing for the widest
  // glyph; measured at the first asking, as few programs ask.
  int max_width(const FontFace& face);

  static constexpr const char* kFamily = "DejaVu Sans";
  static constexpr PangoStretch kStretch = PANGO_STRETCH_CONDENSED;
  // The stand-in's em over the asked one. Tahoma (2048 units to the em):
  // ascent 2049, descent 423, x-height 1117, and about 0.525 em for the
  // average of A-Z and a-z, which gives 8 pt its dialog base units of 6 x 13.
  // DejaVu Sans Condensed: cell 1.164 em, x-height 0.547, letters 0.556 em.
  // At 21/22 of the em, 8 pt (11 pixels) becomes 10.5: letters 5.83 pixels
  // (Tahoma 5.8), a cell of 12 (Tahoma 13) that the screen's 12-pixel dialog
  // unit rows hold, x-height 5.7 (Tahoma 6.0).
  static constexpr double kEmScale = 21.0 / 22.0;
  // 8 pt at 96 dpi, the size of the system and dialog fonts.
  static constexpr LONG kDefaultHeight = -11;

 private:
  FontMetrics measure(const PangoFontDescription* description) const;

  PangoFontMap* map_ = nullptr;
  PangoContext* context_ = nullptr;
  double cell_per_em_ = 1.0;  // (ascent + descent) / em of the family
  // (size in pango units, weight, italic, underline, strike-out)
  std::map<std::tuple<int, int, bool, bool, bool>, std::shared_ptr<const FontFace>> cache_;
  std::map<const FontFace*, int> max_widths_;
  // Most recently used first.
  std::list<std::pair<LayoutKey, std::shared_ptr<const ShapedText>>> layouts_;
  std::map<LayoutKey, decltype(layouts_)::iterator> layout_index_;
  std::unique_ptr<GlyphRuns> glyph_runs_;
  std::unique_ptr<GlyphImages> glyph_images_;
};

}  // namespace kp::gdi
