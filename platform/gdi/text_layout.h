// One text call's layout over the DC's reusable PangoLayout: prefix
// characters, wrapping, ellipsis, and lines placed one font height apart as
// GDI places them.
#pragma once

#include <pango/pangocairo.h>

#include <string>
#include <string_view>
#include <vector>

#include "gdi/fonts.h"

namespace kp::gdi {

class TextLayout {
 public:
  struct Options {
    bool prefixes = false;     // '&' underlines the next character, "&&" is '&'
    bool hide_prefix = false;  // prefixes removed but nothing underlined
    bool single_line = false;  // line breaks are spaces
    int wrap_width = -1;       // pixels; -1 no wrapping
    int ellipsis_width = -1;   // pixels; -1 no ellipsis
  };
  TextLayout(PangoLayout* layout, const FontFace& face, std::u16string_view text, const Options& options);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  const FontMetrics& metrics() const { return face_.metrics(); }
  int line_count() const;
  int line_width(int index) const;
  int width() const;  // the widest line
  int height() const { return line_count() * metrics().height; }
  // Draws a line with the top of its cell at `top`.
  void draw_line(cairo_t* cr, int index, double x, double top) const;
  // X positions (pixels) of each UTF-16 unit's trailing edge on a single line.
  std::vector<int> trailing_edges(std::u16string_view text) const;

 private:
  PangoLayout* layout_;
  const FontFace& face_;
  std::u16string source_;
  std::string utf8_;
  std::vector<int> unit_to_byte_;  // UTF-16 unit index -> byte offset, for unprefixed text
};

}  // namespace kp::gdi
