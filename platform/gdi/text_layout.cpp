/*
 * Measures and draws text in one of two forms: lines assembled from kept glyphs, or a full Pango
 * layout. The constructor tries assembly first, then the layouts that Fonts keeps, and shapes the
 * text anew only when both fail. A null layout_ marks the assembled form, and the measuring and
 * drawing methods branch on it. The draw_line that takes GlyphImages handles assembled text only,
 * so callers ask direct() before choosing it.
 */
#include "gdi/text_layout.h"

#include <algorithm>

#include "gdi/glyph_runs.h"

namespace kp::gdi {

namespace {

// The lead byte tells the length and each following byte carries six bits: U+20AC becomes E2 82
// AC. Surrogates must be resolved before this call, since they would be encoded as they are.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Whether the kept glyphs may stand for a full layout of the text: nothing
// underlined or struck out, no prefix, and no line that an ellipsis could
// touch (kept a pixel clear of the limit).
bool may_assemble(const FontFace& face, std::u16string_view text, const TextLayout::Options& o) {
  if (face.underline() || face.strike_out()) return false;
  if (o.prefixes && text.find(u'&') != std::u16string_view::npos) return false;
  // On a single line shape() turns a line feed into a space, so such text is left to it.
  return !(o.single_line && text.find(u'\n') != std::u16string_view::npos);
}

// Line widths are in Pango units, 1024 to the pixel with the usual PANGO_SCALE. A limit of 100
// accepts up to 99 pixels, and a negative limit means none.
bool fits(const std::vector<GlyphLine>& lines, int limit) {
  if (limit < 0) return true;
  for (const GlyphLine& line : lines)
    if (line.width > (limit - 1) * PANGO_SCALE) return false;
  return true;
}

// Null means that the text needs a full layout, which the constructor then finds or makes. The
// cheap tests on face and options come before any glyph work, and the limits on width and line
// count can be checked only once the lines exist.
std::shared_ptr<const ShapedText> assemble(Fonts& fonts, const FontFace& face, std::u16string_view text,
                                           const TextLayout::Options& o) {
  if (!may_assemble(face, text, o)) return nullptr;
  auto shaped = std::make_shared<ShapedText>();
  PangoFont* font = nullptr;
  if (!fonts.glyph_runs().assemble(face, text, o.wrap_width, shaped->lines, font)) return nullptr;
  if (!fits(shaped->lines, o.ellipsis_width)) return nullptr;
  // More lines than the box holds need the layout's ellipsis.
  if (o.max_lines > 0 && shaped->lines.size() > static_cast<std::size_t>(o.max_lines)) return nullptr;
  // Takes its own reference, because the shaped text lives on after this call.
  if (font) shaped->font = PANGO_FONT(g_object_ref(font));
  return shaped;
}

}  // namespace

TextLayout::TextLayout(Fonts& fonts, const FontFace& face, std::u16string_view text, const Options& o)
    : face_(face), wraps_(o.wrap_width >= 0 && !o.single_line) {
  // Three switches sit in the low bits and max_lines starts at bit 8: prefixes with three lines
  // gives 0x301. Whatever shape() reads from the options must be part of the key, or texts laid
  // out differently would share one kept layout.
  const unsigned flags = (o.prefixes ? 1u : 0u) | (o.hide_prefix ? 2u : 0u) | (o.single_line ? 4u : 0u) |
                         (o.max_lines > 0 ? static_cast<unsigned>(o.max_lines) << 8 : 0u);
  // Kept glyphs put a text together for less than keeping it would cost (a
  // clock's text is new every second); only shaped layouts are kept.
  shaped_ = assemble(fonts, face, text, o);
  if (!shaped_) {
    const Fonts::LayoutKey key{&face, std::u16string(text), flags, o.wrap_width, o.ellipsis_width};
    shaped_ = fonts.find_layout(key);
    if (!shaped_) {
      shaped_ = shape(fonts.context(), face, text, o);
      fonts.keep_layout(key, shaped_);
    }
  }
  layout_ = shaped_->layout;
}

// Converts the text to UTF-8 first, noting where each UTF-16 unit begins and which bytes to
// underline, since Pango's indexes count bytes. The layout then gets its font, attributes, width
// rules and text. The unit map is filled only when prefixes are off, because dropped '&'
// characters have no bytes to point to.
std::shared_ptr<const ShapedText> TextLayout::shape(PangoContext* context, const FontFace& face,
                                                     std::u16string_view text, const Options& o) {
  auto shaped = std::make_shared<ShapedText>();
  std::string& utf8 = shaped->utf8;
  std::vector<int>& units = shaped->unit_to_byte;
  shaped->layout = pango_layout_new(context);
  PangoLayout* layout = shaped->layout;
  PangoAttrList* attrs = pango_attr_list_new();
  std::vector<std::pair<int, int>> underlined;  // byte ranges of prefixed characters
  bool underline_next = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    const int start = static_cast<int>(utf8.size());
    // "&File" becomes "File" with bytes 0 to 1 underlined. A lone '&' at the end vanishes, as no
    // character follows to take the line.
    if (o.prefixes && c == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        ++i;  // "&&" is one '&'
      } else {
        underline_next = true;
        continue;
      }
    }
    const std::size_t unit = i;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    if (c == 0) c = u' ';
    if (o.single_line && (c == u'\r' || c == u'\n')) c = u' ';
    append_utf8(utf8, c);
    if (!o.prefixes) {
      // After a pair i stands on its second half, so both halves get the byte where the character
      // starts.
      units.resize(i + 1, start);
      units[unit] = start;
    }
    if (underline_next && !o.hide_prefix) underlined.emplace_back(start, static_cast<int>(utf8.size()));
    underline_next = false;
  }
  // One entry past the last unit marks the end of the text, so the entry after any unit can be
  // looked up.
  units.push_back(static_cast<int>(utf8.size()));
  // An attribute without indexes covers the whole text.
  if (face.underline()) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (face.strike_out()) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  for (auto [from, to] : underlined) {
    PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    a->start_index = static_cast<guint>(from);
    a->end_index = static_cast<guint>(to);
    pango_attr_list_insert(attrs, a);
  }

  pango_layout_set_font_description(layout, face.description());
  pango_layout_set_attributes(layout, attrs);
  // The layout holds its own reference to the list.
  pango_attr_list_unref(attrs);
  pango_layout_set_single_paragraph_mode(layout, o.single_line);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  // An ellipsis width takes precedence over a wrap width. Zero is raised to one pixel in both
  // cases.
  if (o.ellipsis_width >= 0) {
    pango_layout_set_width(layout, std::max(1, o.ellipsis_width) * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  } else if (o.wrap_width >= 0) {
    pango_layout_set_width(layout, std::max(1, o.wrap_width) * PANGO_SCALE);
    if (o.max_lines > 0 && !o.single_line) {
      // A word too long for a line may break inside, so that it stays within the box. Pango reads
      // a negative height as a number of lines per paragraph, so -3 puts the ellipsis on the
      // third.
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_height(layout, -o.max_lines);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
  } else {
    pango_layout_set_width(layout, -1);
  }
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return shaped;
}

int TextLayout::line_count() const {
  if (!layout_) return static_cast<int>(shaped_->lines.size());
  return shaped_->utf8.empty() ? 1 : pango_layout_get_line_count(layout_);
}

int TextLayout::line_width(int index) const {
  if (!layout_) {
    if (index < 0 || index >= line_count()) return 0;
    // Rounded up so that no part of a glyph's advance is cut off: 10241 units make 11 pixels.
    return PANGO_PIXELS_CEIL(shaped_->lines[static_cast<std::size_t>(index)].width);
  }
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, index);
  if (!line) return 0;
  PangoRectangle logical;
  pango_layout_line_get_pixel_extents(line, nullptr, &logical);
  if (!wraps_) return logical.width;
  // A wrapped line ends at its last word: the spaces where it broke take no room.
  const std::string& utf8 = shaped_->utf8;
  // Pango's start and length count bytes. For a line "abc " the end moves back from 4 to 3, and
  // the width becomes the position of byte 3.
  int end = std::min<int>(line->start_index + line->length, static_cast<int>(utf8.size()));
  const int full_end = end;
  while (end > line->start_index && utf8[static_cast<std::size_t>(end) - 1] == ' ') --end;
  if (end == full_end) return logical.width;
  int x = 0;
  pango_layout_line_index_to_x(line, end, FALSE, &x);
  // The position is measured from the line's start, so the logical offset is taken off to match
  // the extents.
  return std::max(0, PANGO_PIXELS(x) - logical.x);
}

int TextLayout::width() const {
  int w = 0;
  for (int i = 0; i < line_count(); ++i) w = std::max(w, line_width(i));
  return w;
}

void TextLayout::draw_line(cairo_t* cr, int index, double x, double top) const {
  if (!layout_) {
    // Without a font there is no glyph to show, as in text that is empty.
    if (index < 0 || index >= line_count() || !shaped_->font) return;
    const GlyphLine& line = shaped_->lines[static_cast<std::size_t>(index)];
    if (line.glyphs->num_glyphs == 0) return;
    // Pango draws from the baseline, which lies one ascent below the top.
    cairo_move_to(cr, x, top + metrics().ascent);
    pango_cairo_show_glyph_string(cr, shaped_->font, line.glyphs);
    return;
  }
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, index);
  if (!line) return;
  PangoRectangle logical;
  pango_layout_line_get_pixel_extents(line, nullptr, &logical);
  // Taking off the logical offset puts the line's left edge at x.
  cairo_move_to(cr, x - logical.x, top + metrics().ascent);
  pango_cairo_show_layout_line(cr, line);
}

// True only when the image overload of draw_line can draw each line. Lines without glyphs, such as
// blank ones, need no images and do not count against it.
bool TextLayout::direct(GlyphImages& images) const {
  if (layout_) return false;
  for (const GlyphLine& line : shaped_->lines)
    if (line.glyphs->num_glyphs > 0 && !images.ready(shaped_->font, line.glyphs)) return false;
  return true;
}

void TextLayout::draw_line(GlyphImages& images, Surface& target, const std::vector<RECT>& clip, int index, int x,
                           int top, std::uint32_t pixel) const {
  if (layout_ || index < 0 || index >= line_count() || !shaped_->font) return;
  const GlyphLine& line = shaped_->lines[static_cast<std::size_t>(index)];
  if (line.glyphs->num_glyphs == 0) return;
  images.draw(target, clip, shaped_->font, line.glyphs, x, top + metrics().ascent, pixel);
}

// Gives one edge for each UTF-16 unit. The text must be the one this layout was made from, because
// its unit numbers are looked up in the map that shape() built.
std::vector<int> TextLayout::trailing_edges(std::u16string_view text) const {
  if (!layout_) return assembled_edges(text.size());
  const std::vector<int>& units = shaped_->unit_to_byte;
  const std::string& utf8 = shaped_->utf8;
  std::vector<int> edges(text.size(), 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A unit ends where the next one begins. For a surrogate pair followed by 'a' the map is 0, 0,
    // 4, 5, so the first half reports the character's start and the second half its end.
    const int next = i + 1 < units.size() ? units[i + 1] : static_cast<int>(utf8.size());
    int x = 0;
    if (next >= static_cast<int>(utf8.size())) {
      // The last character has no successor to ask for, so the whole layout's width stands in.
      PangoRectangle logical;
      pango_layout_get_pixel_extents(layout_, nullptr, &logical);
      x = logical.width;
    } else {
      PangoRectangle pos;
      pango_layout_index_to_pos(layout_, next, &pos);
      x = PANGO_PIXELS(pos.x);
    }
    edges[i] = x;
  }
  return edges;
}

}  // namespace kp::gdi

namespace kp::gdi {

// As the layout reports them: the trailing edge of the last character is the
// rounded-up width, every other one the nearest pixel to its position.
std::vector<int> TextLayout::assembled_edges(std::size_t units) const {
  // Takes each glyph as one UTF-16 unit and adds one unit for the break between two lines. For
  // "ab", a line feed and "c", with glyphs 6 pixels wide, the edges are 6, 12, 0 and 12: the break
  // gets 0 and the last unit the widest line.
  std::vector<int> edges;
  edges.reserve(units);
  const int widest = width();
  for (const GlyphLine& line : shaped_->lines) {
    int x = 0;
    for (int i = 0; i < line.glyphs->num_glyphs && edges.size() < units; ++i) {
      // The sum stays in Pango units and is rounded only when stored, so rounding errors do not
      // add up along the line.
      x += line.glyphs->glyphs[i].geometry.width;
      edges.push_back(edges.size() + 1 == units ? widest : PANGO_PIXELS(x));
    }
    if (edges.size() < units) edges.push_back(edges.size() + 1 == units ? widest : 0);  // the line break
  }
  // Units that no glyph or break accounted for get the full width, which keeps the result as long
  // as the text.
  edges.resize(units, widest);
  return edges;
}

}  // namespace kp::gdi
