/*
 * Draws the stock system icons with cairo and hands them out as GDI icons. icon looks for the
 * calling process's copy and falls back to make, which renders the picture at two sizes and joins
 * both in one handle. The shapes are laid out once, on a 32 x 32 grid, and render scales that grid
 * to the size asked for.
 */
#include "ce/kernel.h"
#include "controls/system_icons.h"

#include <cairo.h>

#include <cmath>
#include <map>

#include "gdi/gdi.h"
#include "gdi/surface.h"
#include "kernel/kernel.h"

namespace kp::controls {

namespace {

// known accepts the whole range from the first to the last number, so the numbers must stay
// without gaps.
constexpr int kApplication = 32512, kHand = 32513, kQuestion = 32514, kExclamation = 32515, kAsterisk = 32516,
              kWinLogo = 32517;

struct SharedSystemIcons {
  std::map<int, HICON> icons;
};

// The outline reaches 14.5 from the centre, which keeps it inside the 32 x 32 grid. It leaves
// black and a line width of 1 set, so callers choose their own colour and width afterwards.
void circle(cairo_t* cr, double r, double g, double b) {
  cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void draw(cairo_t* cr, int id) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch (id) {
    case kHand:  // a red disc with a white cross
      circle(cr, 0.85, 0.1, 0.1);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, 3.5);
      cairo_move_to(cr, 10.5, 10.5);
      cairo_line_to(cr, 21.5, 21.5);
      cairo_move_to(cr, 21.5, 10.5);
      cairo_line_to(cr, 10.5, 21.5);
      cairo_stroke(cr);
      break;
    case kQuestion:  // a blue disc with a question mark
      circle(cr, 0.15, 0.35, 0.8);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, 3.2);
      // Angles run clockwise from the right, as y grows downwards: the hook goes from the left
      // over the top to 54 degrees past the right, and the next line joins its end to the stem.
      cairo_arc(cr, 16, 12.5, 4.5, M_PI, 2.3 * M_PI);
      cairo_line_to(cr, 16, 18.5);
      cairo_stroke(cr);
      cairo_arc(cr, 16, 23.5, 1.9, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    case kExclamation:  // a yellow triangle with an exclamation mark
      cairo_move_to(cr, 16, 2.5);
      cairo_line_to(cr, 30, 28.5);
      cairo_line_to(cr, 2, 28.5);
      cairo_close_path(cr);
      cairo_set_source_rgb(cr, 1, 0.85, 0.1);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_set_line_width(cr, 3.2);
      cairo_move_to(cr, 16, 10);
      cairo_line_to(cr, 16, 19);
      cairo_stroke(cr);
      cairo_arc(cr, 16, 24, 1.9, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    case kAsterisk:  // a blue disc with an "i"
      circle(cr, 0.15, 0.35, 0.8);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_arc(cr, 16, 9.5, 2.2, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_set_line_width(cr, 3.6);
      cairo_move_to(cr, 16, 14.5);
      cairo_line_to(cr, 16, 24);
      cairo_stroke(cr);
      break;
    default:  // a window: a frame with a blue title
      // Half coordinates put the one-wide outline on whole pixels at size 32: the left edge covers
      // 3 to 4, and the title bar below starts at 4.
      cairo_rectangle(cr, 3.5, 5.5, 25, 21);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_rectangle(cr, 4, 6, 24, 5);
      cairo_set_source_rgb(cr, 0.1, 0.2, 0.6);
      cairo_fill(cr);
      break;
  }
}

}  // namespace

bool SystemIcons::known(int id) { return id >= kApplication && id <= kWinLogo; }

std::vector<std::uint32_t> SystemIcons::render(int id, int size) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, 0);
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                           CAIRO_FORMAT_ARGB32, size, size, size * 4);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, size / 32.0, size / 32.0);
  draw(cr, id);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  cairo_surface_destroy(s);
  // Cairo stores colours multiplied by alpha, while the icon takes them plain: half-transparent
  // white goes from 0x80808080 to 0x80FFFFFF.
  for (auto& p : pixels) p = gdi::unpremultiply(p);
  return pixels;
}

HICON SystemIcons::make(int id) const {
  if (!known(id)) return nullptr;
  const auto large = render(id, 32);
  HICON h = gdi_.create_icon(32, 32, large.data());
  if (!h) return nullptr;
  const auto small = render(id, 16);
  gdi_.add_icon_image(h, 16, 16, small.data());
  return h;
}

HICON SystemIcons::icon(int id) {
  if (!known(id)) return nullptr;
  kernel::Process* self = kernel::current_process();
  // Without a current process there is nowhere to keep a shared copy, so each such call makes a
  // new icon.
  if (!self) return make(id);
  auto& shared = self->local<SharedSystemIcons>().icons;
  // The program may have destroyed its copy, so a kept handle counts only while GDI still knows
  // it; otherwise a new icon takes its place.
  if (auto it = shared.find(id); it != shared.end() && gdi_.icon(it->second)) return it->second;
  HICON h = make(id);
  if (h) shared[id] = h;
  return h;
}

}  // namespace kp::controls
