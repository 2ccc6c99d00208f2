// Plain ASCII lines put together from glyphs shaped once per character and
// once per neighbouring pair, instead of by a full layout: a clock's text is
// new every second, and itemising and shaping it through a layout costs more
// than everything else the screen does in that second. A pair shaped on its
// own carries the kerning the font gives it, so the assembled line has the
// glyphs and widths the full layout would have.
#pragma once

#include <pango/pangocairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "gdi/fonts.h"
#include "gdi/glyph_line.h"

namespace kp::gdi {

class GlyphRuns {
 public:
  explicit GlyphRuns(PangoContext* context) : context_(context) {}
  ~GlyphRuns();
  GlyphRuns(const GlyphRuns&) = delete;
  GlyphRuns& operator=(const GlyphRuns&) = delete;

  // The lines of `text` (split at '\n', and wrapped at `wrap_width` pixels
  // unless it is -1) in `face`, or false when the text needs the full
  // layout: a character outside printable ASCII or a letter, a pair joined
  // into a ligature, a glyph from another font, or wrapping that is not
  // plainly at spaces. The font all glyphs come from is returned in `font`
  // (owned by the runs).
  bool assemble(const FontFace& face, std::u16string_view text, int wrap_width, std::vector<GlyphLine>& lines,
                PangoFont*& font);

 private:
  static constexpr char16_t kFirst = 0x20;
  static constexpr char16_t kLast = 0x7E;
  static constexpr int kCount = kLast - kFirst + 1;
  static constexpr std::int32_t kUnknown = INT32_MIN;
  static constexpr std::int32_t kComplex = INT32_MIN + 1;

  struct Glyph {
    PangoGlyph glyph = 0;
    std::int32_t width = kUnknown;  // alone; kComplex when it cannot be assembled
  };
  struct FaceTable {
    PangoLayout* layout = nullptr;  // scratch for the one- and two-character texts
    PangoFont* font = nullptr;
    Glyph glyphs[kCount];
    // Width of the first glyph when the second follows it; kUnknown until shaped.
    std::vector<std::int32_t> pairs = std::vector<std::int32_t>(kCount * kCount, kUnknown);
  };

  FaceTable& table(const FontFace& face);
  const Glyph& glyph(FaceTable& t, char16_t c);
  std::int32_t first_width_before(FaceTable& t, char16_t a, char16_t b);
  std::int32_t width_of(FaceTable& t, std::u16string_view s);
  bool put_line(FaceTable& t, std::u16string_view s, bool broken_at_space, std::vector<GlyphLine>& lines);
  bool wrap_paragraph(FaceTable& t, std::u16string_view paragraph, std::int32_t limit, std::vector<GlyphLine>& lines);

  PangoContext* context_;
  std::map<const FontFace*, std::unique_ptr<FaceTable>> tables_;
};

}  // namespace kp::gdi
