#include "gdi/glyph_runs.h"

namespace kp::gdi {

namespace {

// Letters make pango shape a run as Latin, whose kerning may differ from the
// common script's that digits and signs get on their own; such lines take
// the full layout, so every pair shaped alone is shaped as its line would be.
bool assemblable(char16_t c) {
  return c >= 0x20 && c <= 0x7E && !((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
}

// Within these, the layout breaks a line only at a space before a digit
// (dates, times and numbers), so such a line can be wrapped word by word.
bool wrappable(char16_t c) { return (c >= u'0' && c <= u'9') || c == u' ' || c == u':' || c == u'/' || c == u'.' || c == u','; }

// The glyphs pango gives a one- or two-character text, when they form one
// run of one glyph per character without offsets.
const PangoGlyphString* simple_run(PangoLayout* layout, const char* text, int length, PangoFont** font) {
  pango_layout_set_text(layout, text, length);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (!line || !line->runs || line->runs->next) return nullptr;
  const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
  const PangoGlyphString* g = run->glyphs;
  if (g->num_glyphs != length) return nullptr;
  for (int i = 0; i < g->num_glyphs; ++i)
    if (g->log_clusters[i] != i || g->glyphs[i].geometry.x_offset != 0 || g->glyphs[i].geometry.y_offset != 0)
      return nullptr;
  *font = run->item->analysis.font;
  return g;
}

}  // namespace

GlyphRuns::~GlyphRuns() {
  for (auto& [face, t] : tables_) {
    if (t->layout) g_object_unref(t->layout);
    if (t->font) g_object_unref(t->font);
  }
}

GlyphRuns::FaceTable& GlyphRuns::table(const FontFace& face) {
  auto& t = tables_[&face];
  if (!t) {
    t = std::make_unique<FaceTable>();
    t->layout = pango_layout_new(context_);
    pango_layout_set_font_description(t->layout, face.description());
  }
  return *t;
}

const GlyphRuns::Glyph& GlyphRuns::glyph(FaceTable& t, char16_t c) {
  Glyph& g = t.glyphs[c - kFirst];
  if (g.width != kUnknown) return g;
  g.width = kComplex;
  const char text = static_cast<char>(c);
  PangoFont* font = nullptr;
  const PangoGlyphString* run = simple_run(t.layout, &text, 1, &font);
  if (!run) return g;
  if (!t.font) t.font = PANGO_FONT(g_object_ref(font));
  if (font != t.font) return g;
  g.glyph = run->glyphs[0].glyph;
  g.width = run->glyphs[0].geometry.width;
  return g;
}

std::int32_t GlyphRuns::first_width_before(FaceTable& t, char16_t a, char16_t b) {
  std::int32_t& w = t.pairs[static_cast<std::size_t>((a - kFirst) * kCount + (b - kFirst))];
  if (w != kUnknown) return w;
  w = kComplex;
  // The scratch layout serves the single characters too: they come first.
  const Glyph& ga = glyph(t, a);
  const Glyph& gb = glyph(t, b);
  const char text[2] = {static_cast<char>(a), static_cast<char>(b)};
  PangoFont* font = nullptr;
  const PangoGlyphString* run = simple_run(t.layout, text, 2, &font);
  // Kerning moves only the first glyph's advance; anything else is left to
  // the full layout.
  if (run && font == t.font && run->glyphs[0].glyph == ga.glyph && run->glyphs[1].glyph == gb.glyph &&
      run->glyphs[1].geometry.width == gb.width)
    w = run->glyphs[0].geometry.width;
  return w;
}

std::int32_t GlyphRuns::width_of(FaceTable& t, std::u16string_view s) {
  std::int32_t total = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::int32_t w = i + 1 < s.size() ? first_width_before(t, s[i], s[i + 1]) : glyph(t, s[i]).width;
    if (w == kComplex) return kComplex;
    total += w;
  }
  return total;
}

bool GlyphRuns::put_line(FaceTable& t, std::u16string_view s, bool broken_at_space, std::vector<GlyphLine>& lines) {
  GlyphLine line;
  line.glyphs = pango_glyph_string_new();
  pango_glyph_string_set_size(line.glyphs, static_cast<int>(s.size()));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const Glyph& g = glyph(t, s[i]);
    std::int32_t width = i + 1 < s.size() ? first_width_before(t, s[i], s[i + 1]) : g.width;
    if (g.width == kComplex || width == kComplex) return false;
    PangoGlyphInfo& info = line.glyphs->glyphs[i];
    info.glyph = g.glyph;
    // The space a line breaks at stays on the line, empty and of no width.
    if (broken_at_space && i + 1 == s.size()) {
      info.glyph = PANGO_GLYPH_EMPTY;
      width = 0;
    }
    info.geometry = PangoGlyphGeometry{width, 0, 0};
    info.attr = PangoGlyphVisAttr{};
    info.attr.is_cluster_start = 1;
    line.glyphs->log_clusters[i] = static_cast<int>(i);
    line.width += width;
  }
  lines.push_back(std::move(line));
  return true;
}

// Words are taken while they fit, as the layout wraps; a width within a
// pixel of the limit, or a word that fits nowhere, is left to the layout.
bool GlyphRuns::wrap_paragraph(FaceTable& t, std::u16string_view p, std::int32_t limit,
                               std::vector<GlyphLine>& lines) {
  for (char16_t c : p)
    if (!wrappable(c)) return false;
  if (!p.empty() && (p.front() == u' ' || p.back() == u' ')) return false;
  for (std::size_t i = p.find(u' '); i != std::u16string_view::npos; i = p.find(u' ', i + 1))
    if (p[i + 1] < u'0' || p[i + 1] > u'9') return false;
  const std::int32_t fits = limit - PANGO_SCALE, overflows = limit + PANGO_SCALE;
  std::size_t pos = 0;
  for (;;) {
    std::size_t end = std::min(p.find(u' ', pos), p.size());
    const std::int32_t first = width_of(t, p.substr(pos, end - pos));
    if (first == kComplex || first > fits) return false;
    for (;;) {
      if (end == p.size()) return put_line(t, p.substr(pos), false, lines);
      const std::size_t next = std::min(p.find(u' ', end + 1), p.size());
      const std::int32_t with_space = width_of(t, p.substr(pos, std::min(next + 1, p.size()) - pos));
      const std::int32_t without = width_of(t, p.substr(pos, next - pos));
      if (with_space == kComplex || without == kComplex) return false;
      if (with_space <= fits) {
        end = next;
      } else if (without > overflows) {
        break;
      } else {
        return false;
      }
    }
    if (!put_line(t, p.substr(pos, end + 1 - pos), true, lines)) return false;
    pos = end + 1;
  }
}

bool GlyphRuns::assemble(const FontFace& face, std::u16string_view text, int wrap_width,
                         std::vector<GlyphLine>& lines, PangoFont*& font) {
  for (char16_t c : text)
    if (c != u'\n' && !assemblable(c)) return false;
  FaceTable& t = table(face);
  lines.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find(u'\n', start), text.size());
    const std::u16string_view paragraph = text.substr(start, end - start);
    const bool put = wrap_width >= 0 ? wrap_paragraph(t, paragraph, wrap_width * PANGO_SCALE, lines)
                                     : put_line(t, paragraph, false, lines);
    if (!put) return false;
    if (end == text.size()) break;
    start = end + 1;
  }
  font = t.font;
  return font != nullptr || text.find_first_not_of(u'\n') == std::u16string_view::npos;
}

}  // namespace kp::gdi
