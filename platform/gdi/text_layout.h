// One text call's layout, shaped once and kept by the fonts while it is in
// use: prefix characters, wrapping, ellipsis, and lines placed one font
// height apart as GDI places them.
#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/fonts.h"
#include "gdi/glyph_images.h"

namespace kp::gdi {

class TextLayout {
 public:
  struct Options {
    bool prefixes = false;     // '&' underlines the next character, "&&" is '&'
    bool hide_prefix = false;  // prefixes removed but nothing underlined
    bool single_line = false;  // line breaks are spaces
    int wrap_width = -1;       // pixels; -1 no wrapping
    int ellipsis_width = -1;   // pixels; -1 no ellipsis
    // With wrapping: at most this many lines, a word too long for a line
    // broken within it, and the last line ending in an ellipsis when the
    // text goes on; -1 any number.
    int max_lines = -1;
  };
  TextLayout(Fonts& fonts, const FontFace& face, std::u16string_view text, const Options& options);
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  const FontMetrics& metrics() const { return face_.metrics(); }
  int line_count() const;
  int line_width(int index) const;
  int width() const;  // the widest line
  int height() const { return line_count() * metrics().height; }
  // Draws a line with the top of its cell at `top`.
  void draw_line(cairo_t* cr, int index, double x, double top) const;
  // Whether the text was put together from kept glyphs rather than shaped whole.
  bool assembled() const { return layout_ == nullptr; }
  // Whether its lines can be composited straight from glyph images: put
  // together, and every glyph's image ready.
  bool direct(GlyphImages& images) const;
  // Draws a line that way, `x` and `top` in target pixels, in the
  // premultiplied opaque `pixel`, within `clip` (target pixels).
  void draw_line(GlyphImages& images, Surface& target, const std::vector<RECT>& clip, int index, int x, int top,
                 std::uint32_t pixel) const;
  // X positions (pixels) of each UTF-16 unit's trailing edge on a single line.
  std::vector<int> trailing_edges(std::u16string_view text) const;

 private:
  static std::shared_ptr<const ShapedText> shape(PangoContext* context, const FontFace& face,
                                                 std::u16string_view text, const Options& o);
  std::vector<int> assembled_edges(std::size_t units) const;

  const FontFace& face_;
  bool wraps_ = false;
  std::shared_ptr<const ShapedText> shaped_;
  PangoLayout* layout_;
};

}  // namespace kp::gdi
