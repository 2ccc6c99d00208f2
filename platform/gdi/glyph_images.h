// Lines of kept glyphs (see GlyphRuns) composited straight into a surface
// from each glyph's coverage, which cairo renders once per font and glyph.
// Going through cairo and pixman for every line costs a clock label more
// than all the rest of its paint. The arithmetic is theirs for a solid
// colour through a coverage mask, and so is the order: glyphs whose boxes
// overlap have their coverages added up first and composited once, others
// are composited one after the other; so the pixels come out the same.
#pragma once

#include <pango/pangocairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ce/gdi.h"
#include "gdi/surface.h"

namespace kp::gdi {

class GlyphImages {
 public:
  GlyphImages() = default;
  ~GlyphImages();
  GlyphImages(const GlyphImages&) = delete;
  GlyphImages& operator=(const GlyphImages&) = delete;

  // Whether every glyph of the string has an image that can be composited.
  bool ready(PangoFont* font, const PangoGlyphString* glyphs);
  // Composites the glyphs with their origin at (x, baseline) in target
  // pixels, in the premultiplied opaque `pixel`, within `clip` (target
  // pixels). False, with nothing drawn, when a glyph is not ready.
  bool draw(Surface& target, const std::vector<RECT>& clip, PangoFont* font, const PangoGlyphString* glyphs, int x,
            int baseline, std::uint32_t pixel);

 private:
  struct Image {
    bool usable = false;
    int left = 0, top = 0;  // of the coverage, from the glyph's origin
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
    // The ink box from the glyph's origin in 1/256 pixels, as cairo keeps it
    // to tell whether glyphs overlap.
    std::int32_t box_left = 0, box_top = 0, box_right = 0, box_bottom = 0;
  };
  const Image& image(PangoFont* font, PangoGlyph glyph);
  static Image render(PangoFont* font, PangoGlyph glyph);

  // Per font, held while its images are kept; the last one asked for first.
  struct FontImages {
    PangoFont* font = nullptr;
    std::unordered_map<PangoGlyph, Image> images;
  };
  std::vector<std::unique_ptr<FontImages>> fonts_;
  FontImages* last_ = nullptr;
  // A colour through each coverage over one background, as composited last.
  struct Blends {
    std::uint32_t src = 0, dst = 0;
    std::uint32_t generation = 0;  // of the pair; a kept value with another one is stale
    std::array<std::uint32_t, 256> value{};
    std::array<std::uint32_t, 256> made{};
  } blends_;
  std::vector<std::uint8_t> line_;  // scratch: a line's added coverage
};

}  // namespace kp::gdi
