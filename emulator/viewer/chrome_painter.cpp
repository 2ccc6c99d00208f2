/*
 * Paints everything around the device's screen with cairo and Pango, straight into the caller's
 * pixel vector. paint() works from back to front: background, case, screen surround, then the
 * buttons with their labels. Positions come from the ViewerLayout, and line widths, corner radii
 * and font sizes are multiplied by its scale, so the drawing is made at the window's size rather
 * than stretched to it. Colours come from ChromeState: a pressed control is highlighted and one
 * that does not work gets a dim label.
 */
#include "viewer/chrome_painter.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>

namespace kp::emulator {

namespace {

struct Rgb {
  double r, g, b;
};
constexpr Rgb kBackground{0.16, 0.17, 0.19};
constexpr Rgb kCase{0.30, 0.32, 0.35};
constexpr Rgb kCaseEdge{0.45, 0.47, 0.50};
constexpr Rgb kButton{0.22, 0.23, 0.26};
constexpr Rgb kButtonPressed{0.45, 0.60, 0.80};
constexpr Rgb kLabel{0.90, 0.91, 0.92};
constexpr Rgb kDimLabel{0.50, 0.52, 0.55};
constexpr Rgb kOn{0.35, 0.70, 0.40};

void set(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Adds the outline to the path without drawing it; the caller fills or strokes. The arcs run
// clockwise from the top right corner and cairo joins each to the next with a straight edge. The
// new sub-path keeps a line from being drawn from the previous current point.
void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Centres the text in r by its measured pixel size; text larger than r sticks out equally on both
// sides. The size is absolute, so it is in pixels and follows the scale passed in by the caller.
// Font and layout are created for each call and released at the end.
void label(cairo_t* cr, const Rect& r, const std::string& text, Rgb colour, double points) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(font, points * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, text.c_str(), -1);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  set(cr, colour);
  cairo_move_to(cr, r.x + (r.w - w) / 2.0, r.y + (r.h - h) / 2.0);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

void button(cairo_t* cr, const Rect& r, double s, bool pressed, bool round) {
  cairo_new_path(cr);
  if (round) {
    cairo_arc(cr, r.x + r.w / 2.0, r.y + r.h / 2.0, r.w / 2.0, 0, 2 * M_PI);
  } else {
    rounded(cr, r.x, r.y, r.w, r.h, 4 * s);
  }
  set(cr, pressed ? kButtonPressed : kButton);
  // The fill keeps the path so that the stroke can draw the edge along the same outline.
  cairo_fill_preserve(cr);
  set(cr, kCaseEdge);
  cairo_set_line_width(cr, s);
  cairo_stroke(cr);
}

// The triangle is defined pointing up around the origin, then turned. With y running downwards a
// positive angle turns clockwise, so M_PI / 2 points right. Save and restore keep the shift and
// rotation from reaching later drawing.
void arrow(cairo_t* cr, double cx, double cy, double size, double angle) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, 0, -size);
  cairo_line_to(cr, size, size * 0.6);
  cairo_line_to(cr, -size, size * 0.6);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

std::string ac_text(AcLine a) {
  switch (a) {
    case AcLine::Offline: return "Cradle: off";
    case AcLine::Online: return "Cradle: on";
    case AcLine::BackupPower: return "Cradle: backup";
    case AcLine::Unknown: break;
  }
  return "Cradle: ?";
}

// The rectangle of Control::Action spans the whole pad; the centre button and the arrows are
// placed inside it. For a pad 60 wide r is 30: the arrows sit 19.8 from the centre and the centre
// button has a radius of 10.
void paint_dpad(cairo_t* cr, const ViewerLayout& layout, const ChromeState& state, double s) {
  const Rect pad = layout.rect_of(Control::Action);
  const double cx = pad.x + pad.w / 2.0, cy = pad.y + pad.h / 2.0, r = pad.w / 2.0;
  button(cr, pad, s, false, true);
  const struct {
    Control c;
    double angle, dx, dy;
  } arrows[] = {{Control::Up, 0, 0, -1}, {Control::Right, M_PI / 2, 1, 0},
                {Control::Down, M_PI, 0, 1}, {Control::Left, -M_PI / 2, -1, 0}};
  for (const auto& a : arrows) {
    set(cr, state.pressed == a.c ? kButtonPressed : (state.has_input ? kLabel : kDimLabel));
    arrow(cr, cx + a.dx * r * 0.66, cy + a.dy * r * 0.66, r * 0.16, a.angle);
  }
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r / 3.0, 0, 2 * M_PI);
  set(cr, state.pressed == Control::Action ? kButtonPressed : kCase);
  cairo_fill_preserve(cr);
  set(cr, kCaseEdge);
  // The line width is still the one button() set for the outer disc.
  cairo_stroke(cr);
}

}  // namespace

void ChromePainter::paint(const ViewerLayout& layout, const ChromeState& state, int width, int height,
                          std::vector<std::uint32_t>& argb) {
  // The surface draws directly into this vector, so it must not be resized until the surface is
  // destroyed. Rows are packed at width * 4 bytes.
  argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(argb.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_t* cr = cairo_create(surface);
  const double s = layout.scale();

  set(cr, kBackground);
  cairo_paint(cr);

  const Rect body = layout.body();
  // The 2 * s wide edge is centred on the path, so an inset of s keeps it wholly inside the body.
  rounded(cr, body.x + s, body.y + s, body.w - 2 * s, body.h - 2 * s, 18 * s);
  set(cr, kCase);
  cairo_fill_preserve(cr);
  set(cr, kCaseEdge);
  cairo_set_line_width(cr, 2 * s);
  cairo_stroke(cr);
  // Turns unscaled layout lengths into whole pixels: at scale 1.25, 10 becomes 12.5 and rounds to
  // 13.
  auto at = [s](int v) { return static_cast<int>(std::lround(v * s)); };
  label(cr, {body.x + at(20), body.y + at(10), at(80), at(20)}, "Pocket PC", kDimLabel, 9 * s);

  const Rect screen = layout.screen();
  cairo_rectangle(cr, screen.x - 2 * s, screen.y - 2 * s, screen.w + 4 * s, screen.h + 4 * s);
  set(cr, {0.05, 0.05, 0.06});
  cairo_fill(cr);
  if (!state.has_screen) label(cr, screen, "no screen", kDimLabel, 10 * s);

  const Control apps[] = {Control::App1, Control::App2, Control::App3, Control::App4, Control::App5, Control::App6};
  for (int i = 0; i < 6; ++i) {
    const Rect r = layout.rect_of(apps[i]);
    button(cr, r, s, state.pressed == apps[i], true);
    label(cr, r, std::to_string(i + 1), state.has_input ? kLabel : kDimLabel, 10 * s);
  }
  paint_dpad(cr, layout, state, s);

  auto works = [&](Control c) { return state.status.has_value() && state.available.count(c) != 0; };
  const Rect power = layout.rect_of(Control::Power);
  button(cr, power, s, state.pressed == Control::Power, false);
  label(cr, power, "power", works(Control::Power) ? kLabel : kDimLabel, 7 * s);

  // Without a status this is a default one. Its values are not shown then, because works() is
  // false for every control.
  const DeviceStatus st = state.status.value_or(DeviceStatus{});
  auto panel_button = [&](Control c, const std::string& t, bool lit) {
    const Rect r = layout.rect_of(c);
    button(cr, r, s, state.pressed == c, false);
    label(cr, r, t, !works(c) ? kDimLabel : lit ? kOn : kLabel, 9 * s);
  };
  const bool ac = works(Control::Ac);
  panel_button(Control::Ac, ac ? ac_text(st.ac) : "Cradle", ac && st.ac == AcLine::Online);
  panel_button(Control::BatteryDown, "-", false);
  panel_button(Control::BatteryUp, "+", false);
  const Rect down = layout.rect_of(Control::BatteryDown), up = layout.rect_of(Control::BatteryUp);
  // The gap between the two battery buttons: with down at x 10, 20 wide, and up at x 90, the text
  // gets x 30 and width 60.
  const Rect level{down.x + down.w, down.y, up.x - down.x - down.w, down.h};
  const bool battery = works(Control::BatteryUp);
  label(cr, level,
        !battery                ? "Battery"
        : st.battery_percent    ? "Battery " + std::to_string(*st.battery_percent) + "%"
                                : "Battery ?",
        battery ? kLabel : kDimLabel, 9 * s);
  const bool card = works(Control::Card);
  panel_button(Control::Card, card ? (st.card_inserted ? "Card: in" : "Card: out") : "Card",
               card && st.card_inserted);
  panel_button(Control::SoftReset, "Soft reset", false);
  panel_button(Control::HardReset, "Hard reset", false);

  cairo_destroy(cr);
  // Cairo may hold back drawing, so it is flushed before the caller reads the pixels. Destroying
  // the surface leaves the vector's memory alone.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

}  // namespace kp::emulator
