// One line of a text put together from kept glyphs (see GlyphRuns).
#pragma once

#include <pango/pangocairo.h>

namespace kp::gdi {

struct GlyphLine {
  GlyphLine() = default;
  GlyphLine(const GlyphLine&) = delete;
  GlyphLine& operator=(const GlyphLine&) = delete;
  GlyphLine(GlyphLine&& o) noexcept : glyphs(o.glyphs), width(o.width) { o.glyphs = nullptr; }
  ~GlyphLine() {
    if (glyphs) pango_glyph_string_free(glyphs);
  }
  PangoGlyphString* glyphs = nullptr;  // owned
  int width = 0;                       // pango units
};

}  // namespace kp::gdi
