/*
 * Draws the shell's generic pictures with cairo and returns them as plain pixel arrays. Each
 * helper draws in a fixed 32 x 32 grid, and draw_picture() scales that grid to the size asked for,
 * so the helpers know nothing of the real size. The finished surface is then copied out row by
 * row, with cairo's premultiplied colours turned back into straight ones.
 */
#include "pocketpc/icon_art.h"

#include <cairo.h>

namespace kp::pocketpc {

namespace {

void rgb(cairo_t* cr, int r, int g, int b) { cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0); }

void document(cairo_t* cr) {
  cairo_move_to(cr, 6, 2);
  cairo_line_to(cr, 20, 2);
  cairo_line_to(cr, 27, 9);
  cairo_line_to(cr, 27, 30);
  cairo_line_to(cr, 6, 30);
  cairo_close_path(cr);
  rgb(cr, 255, 255, 255);
  // Filling with preserve keeps the path, so the stroke below can outline the same shape; a plain
  // fill would clear it.
  cairo_fill_preserve(cr);
  rgb(cr, 96, 96, 96);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The folded corner.
  cairo_move_to(cr, 20, 2);
  cairo_line_to(cr, 20, 9);
  cairo_line_to(cr, 27, 9);
  rgb(cr, 200, 200, 200);
  cairo_fill_preserve(cr);
  rgb(cr, 96, 96, 96);
  cairo_stroke(cr);
  rgb(cr, 40, 80, 170);
  cairo_set_line_width(cr, 1.6);
  // All four text lines gather in one path and are stroked once. The last one stops at 18 instead
  // of 23, like the end of a paragraph.
  for (double y : {14.0, 18.0, 22.0, 26.0}) {
    cairo_move_to(cr, 10, y);
    cairo_line_to(cr, y == 26.0 ? 18 : 23, y);
  }
  cairo_stroke(cr);
}

void folder(cairo_t* cr) {
  // The tab, then the body over it.
  cairo_move_to(cr, 2, 8);
  cairo_line_to(cr, 4, 5);
  cairo_line_to(cr, 12, 5);
  cairo_line_to(cr, 14, 8);
  cairo_close_path(cr);
  rgb(cr, 214, 168, 48);
  cairo_fill(cr);
  cairo_rectangle(cr, 2, 8, 28, 20);
  rgb(cr, 250, 208, 84);
  cairo_fill_preserve(cr);
  rgb(cr, 150, 110, 20);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // This line is stroked with the 1.5 width set for the outline.
  cairo_move_to(cr, 2, 12);
  cairo_line_to(cr, 30, 12);
  rgb(cr, 232, 186, 60);
  cairo_stroke(cr);
}

void application(cairo_t* cr) {
  cairo_rectangle(cr, 2, 4, 28, 24);
  rgb(cr, 255, 255, 255);
  cairo_fill_preserve(cr);
  rgb(cr, 64, 64, 64);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Later shapes cover earlier ones, so the title bar has to follow the window body, and its
  // button has to follow the bar.
  cairo_rectangle(cr, 2, 4, 28, 6);
  rgb(cr, 24, 72, 180);
  cairo_fill(cr);
  cairo_rectangle(cr, 24, 5.5, 4, 3);
  rgb(cr, 220, 220, 220);
  cairo_fill(cr);
  cairo_rectangle(cr, 6, 14, 8, 10);
  rgb(cr, 110, 170, 230);
  cairo_fill(cr);
  rgb(cr, 150, 150, 150);
  cairo_set_line_width(cr, 1.4);
  for (double y : {16.0, 20.0, 24.0}) {
    cairo_move_to(cr, 17, y);
    cairo_line_to(cr, 27, y);
  }
  cairo_stroke(cr);
}

// Covers just the lower left 12 x 12 units and leaves the rest transparent. The arrow's shaft and
// head reuse the black set for the border.
void shortcut_arrow(cairo_t* cr) {
  cairo_rectangle(cr, 0, 20, 12, 12);
  rgb(cr, 255, 255, 255);
  cairo_fill_preserve(cr);
  rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_move_to(cr, 3, 29);
  cairo_curve_to(cr, 3, 25, 5, 24, 8, 24);
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
  cairo_move_to(cr, 7, 21.5);
  cairo_line_to(cr, 10.5, 24);
  cairo_line_to(cr, 7, 26.5);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

std::vector<std::uint32_t> draw_picture(Picture picture, int size) {
  std::vector<std::uint32_t> out;
  // A size outside 1 to 256 gives an empty vector, so a caller must not index the result without
  // knowing its size is in range.
  if (size <= 0 || size > 256) return out;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  // At size 16 the factor is 0.5, so a 1.5 unit outline becomes 0.75 pixels wide.
  cairo_scale(cr, size / 32.0, size / 32.0);
  switch (picture) {
    case Picture::Document:
      document(cr);
      break;
    case Picture::Folder:
      folder(cr);
      break;
    case Picture::Application:
      application(cr);
      break;
    case Picture::ShortcutArrow:
      shortcut_arrow(cr);
      break;
  }
  cairo_destroy(cr);
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  out.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    // The stride counts bytes and may exceed size * 4, so each row is found by byte offset. ARGB32
    // pixels are 32-bit words in native byte order, which lets the shifts below work on any
    // machine.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < size; ++x) {
      // Cairo keeps premultiplied pixels; icons take them straight.
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Alpha 0 would divide by zero and 255 needs no change. In between, a stored red of 64 at
      // alpha 128 becomes 64 * 255 / 128 = 127, rounded down.
      if (a != 0 && a != 255) {
        r = r * 255 / a;
        g = g * 255 / a;
        b = b * 255 / a;
      }
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
          (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // The pixel data belongs to the surface, so it can go only after the copy.
  cairo_surface_destroy(s);
  return out;
}

}  // namespace kp::pocketpc
