// Build-time painter of Kestrum's pictures: draws each with cairo and writes
// them as C++ tables of 0xAARRGGBB pixels (straight alpha, rows from the top).
//
//   kestrum_artwork_painter OUTPUT.cpp [PREVIEW_FOLDER]
//   kestrum_artwork_painter --bar OUTPUT.cpp [PREVIEW_FOLDER]   (Taskrail's)
//   kestrum_artwork_painter --uninstall OUTPUT.cpp [PREVIEW_FOLDER]   (uninstall.exe's)
//
// With a preview folder every picture is also written there as a PNG, to be
// looked at.
// Icons are drawn on a 32-unit canvas and given at 16 and 32 pixels; the
// toolbar strip holds six 16 x 15 faces side by side. An icon's first
// picture, 32 pixels, is its natural size.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

using Paint = std::function<void(cairo_t*)>;

void Colour(cairo_t* cr, int r, int g, int b, double a = 1.0) {
  cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a);
}

void RoundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void FillThenOutline(cairo_t* cr, int fr, int fg, int fb, int lr, int lg, int lb, double width) {
  Colour(cr, fr, fg, fb);
  cairo_fill_preserve(cr);
  Colour(cr, lr, lg, lb);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// --- Icons, 32 units ---

// The shell: a dark tile holding the launcher's grid of application buttons.
void ShellTile(cairo_t* cr) {
  RoundedBox(cr, 1.5, 1.5, 29, 29, 5);
  FillThenOutline(cr, 38, 70, 96, 18, 36, 52, 1.5);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      RoundedBox(cr, 6 + col * 7.3, 6 + row * 7.3, 5.6, 5.6, 1.2);
      if (row == 1 && col == 1)
        Colour(cr, 240, 160, 50);
      else
        Colour(cr, 143, 190, 150);
      cairo_fill(cr);
    }
  }
}

// --- The clock button: the clock face, and the frames of a network session
// in which an arrow turns around a smaller face ---

// A clock face at ten past ten.
void ClockFace(cairo_t* cr) {
  cairo_arc(cr, 16, 16, 13.5, 0, 2 * kPi);
  FillThenOutline(cr, 250, 250, 245, 40, 60, 90, 2.5);
  Colour(cr, 40, 60, 90);
  for (int hour = 0; hour < 12; ++hour) {
    const double a = hour * kPi / 6;
    const double inner = hour % 3 == 0 ? 8.5 : 10;
    cairo_move_to(cr, 16 + inner * std::sin(a), 16 - inner * std::cos(a));
    cairo_line_to(cr, 16 + 11.5 * std::sin(a), 16 - 11.5 * std::cos(a));
    cairo_set_line_width(cr, hour % 3 == 0 ? 1.8 : 1);
    cairo_stroke(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double hourAngle = (10 + 10 / 60.0) * kPi / 6;
  const double minuteAngle = 10 * kPi / 30;
  cairo_set_line_width(cr, 2.4);
  cairo_move_to(cr, 16, 16);
  cairo_line_to(cr, 16 + 6.5 * std::sin(hourAngle), 16 - 6.5 * std::cos(hourAngle));
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.6);
  cairo_move_to(cr, 16, 16);
  cairo_line_to(cr, 16 + 9.5 * std::sin(minuteAngle), 16 - 9.5 * std::cos(minuteAngle));
  cairo_stroke(cr);
  Colour(cr, 200, 40, 40);
  cairo_arc(cr, 16, 16, 1.6, 0, 2 * kPi);
  cairo_fill(cr);
}

// The face drawn smaller about its centre, to leave room for the arrow.
void SmallClockFace(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 16, 16);
  cairo_scale(cr, 0.68, 0.68);
  cairo_translate(cr, -16, -16);
  ClockFace(cr);
  cairo_restore(cr);
}

// Three quarters of a circle with an arrowhead at its leading end, turned a
// fifth further with each frame.
void TurningArrow(cairo_t* cr, int frame) {
  const double start = frame * 2 * kPi / 5 - kPi / 2;
  const double sweep = 1.5 * kPi;
  const double radius = 13.2;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Colour(cr, 30, 150, 60);
  cairo_set_line_width(cr, 2.6);
  cairo_arc(cr, 16, 16, radius, start, start + sweep);
  cairo_stroke(cr);
  const double tip = start + sweep + 0.32;
  const double back = start + sweep - 0.12;
  cairo_move_to(cr, 16 + radius * std::cos(tip), 16 + radius * std::sin(tip));
  cairo_line_to(cr, 16 + (radius + 4.2) * std::cos(back), 16 + (radius + 4.2) * std::sin(back));
  cairo_line_to(cr, 16 + (radius - 4.2) * std::cos(back), 16 + (radius - 4.2) * std::sin(back));
  cairo_close_path(cr);
  cairo_fill(cr);
}

struct NumberedPaint {
  int id;
  Paint paint;
};

// 161, then the animation's frames 156, 191, 189, 190, 197 in their order.
std::vector<NumberedPaint> ClockButtonIcons() {
  std::vector<NumberedPaint> icons = {{161, ClockFace}};
  const int frames[] = {156, 191, 189, 190, 197};
  for (int k = 0; k < 5; ++k)
    icons.push_back({frames[k], [k](cairo_t* cr) {
                       SmallClockFace(cr);
                       TurningArrow(cr, k);
                     }});
  return icons;
}

// --- End of the clock button ---

// An upright battery, three quarters charged.
void BatteryBody(cairo_t* cr, double x) {
  RoundedBox(cr, x + 4, 1.5, 6, 3.5, 1);
  FillThenOutline(cr, 120, 120, 125, 60, 60, 66, 1);
  RoundedBox(cr, x, 4.5, 14, 26, 2);
  FillThenOutline(cr, 235, 235, 238, 60, 60, 66, 1.8);
  Colour(cr, 70, 180, 70);
  for (int cell = 0; cell < 3; ++cell) {
    cairo_rectangle(cr, x + 2.5, 23 - cell * 6.3, 9, 5.2);
    cairo_fill(cr);
  }
}

void Battery(cairo_t* cr) { BatteryBody(cr, 9); }

// The bar's battery lies on its side in the upper half of its square, so
// that the percentage below it has the lower half to itself.
void BatteryInStrip(cairo_t* cr) {
  RoundedBox(cr, 27, 5, 3.5, 6, 1);
  FillThenOutline(cr, 120, 120, 125, 60, 60, 66, 1);
  RoundedBox(cr, 2, 1.5, 25, 13, 2);
  FillThenOutline(cr, 235, 235, 238, 60, 60, 66, 2);
  Colour(cr, 70, 180, 70);
  for (int cell = 0; cell < 3; ++cell) {
    cairo_rectangle(cr, 5 + cell * 7, 4.5, 5.5, 7);
    cairo_fill(cr);
  }
}

// The battery with a mains plug beside it: on external power.
void BatteryOnPower(cairo_t* cr) {
  BatteryBody(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Colour(cr, 60, 60, 66);
  cairo_set_line_width(cr, 1.6);
  cairo_move_to(cr, 23, 4);
  cairo_line_to(cr, 23, 9);
  cairo_move_to(cr, 28, 4);
  cairo_line_to(cr, 28, 9);
  cairo_stroke(cr);
  RoundedBox(cr, 20, 9, 11, 9, 2);
  FillThenOutline(cr, 250, 200, 60, 60, 60, 66, 1.2);
  Colour(cr, 60, 60, 66);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 25.5, 18);
  cairo_curve_to(cr, 25.5, 24, 20, 24, 18, 29);
  cairo_stroke(cr);
}

// --- Toolbar faces, 16 x 15 pixels ---

void Calculator(cairo_t* cr) {
  RoundedBox(cr, 3, 0.5, 10, 14, 1.5);
  FillThenOutline(cr, 96, 104, 120, 40, 44, 56, 1);
  Colour(cr, 180, 220, 160);
  cairo_rectangle(cr, 4.5, 2, 7, 3);
  cairo_fill(cr);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (row == 2 && col == 2)
        Colour(cr, 240, 140, 40);
      else
        Colour(cr, 235, 235, 240);
      cairo_rectangle(cr, 4.5 + col * 2.5, 6.5 + row * 2.5, 1.8, 1.8);
      cairo_fill(cr);
    }
}

// Screen alignment: cross hairs over a target.
void Alignment(cairo_t* cr) {
  Colour(cr, 200, 40, 40);
  cairo_set_line_width(cr, 1.2);
  cairo_arc(cr, 8, 7.5, 5.5, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_arc(cr, 8, 7.5, 2.2, 0, 2 * kPi);
  cairo_stroke(cr);
  Colour(cr, 30, 30, 40);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, 8, 0);
  cairo_line_to(cr, 8, 15);
  cairo_move_to(cr, 0.5, 7.5);
  cairo_line_to(cr, 15.5, 7.5);
  cairo_stroke(cr);
}

// Kill an application: a window crossed out in red.
void KillApplication(cairo_t* cr) {
  cairo_rectangle(cr, 1.5, 2.5, 13, 10);
  FillThenOutline(cr, 250, 250, 250, 60, 60, 80, 1);
  Colour(cr, 40, 80, 180);
  cairo_rectangle(cr, 1.5, 2.5, 13, 2.5);
  cairo_fill(cr);
  Colour(cr, 210, 30, 30);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 4, 5);
  cairo_line_to(cr, 12, 13);
  cairo_move_to(cr, 12, 5);
  cairo_line_to(cr, 4, 13);
  cairo_stroke(cr);
}

// Network settings: two computers joined by a cable.
void Network(cairo_t* cr) {
  for (double x : {0.5, 9.0}) {
    cairo_rectangle(cr, x + 0.5, 1.5, 6, 5);
    FillThenOutline(cr, 120, 180, 230, 40, 50, 70, 1);
    Colour(cr, 40, 50, 70);
    cairo_rectangle(cr, x + 2, 7, 3, 1.5);
    cairo_fill(cr);
  }
  Colour(cr, 40, 140, 60);
  cairo_set_line_width(cr, 1.4);
  cairo_move_to(cr, 4, 9);
  cairo_line_to(cr, 4, 12.5);
  cairo_line_to(cr, 12.5, 12.5);
  cairo_line_to(cr, 12.5, 9);
  cairo_stroke(cr);
}

// Exit: an open door with an arrow leaving through it.
void ExitDoor(cairo_t* cr) {
  cairo_rectangle(cr, 2.5, 1.5, 7, 12);
  FillThenOutline(cr, 160, 110, 60, 80, 50, 20, 1);
  Colour(cr, 250, 220, 80);
  cairo_arc(cr, 8, 8, 0.9, 0, 2 * kPi);
  cairo_fill(cr);
  Colour(cr, 30, 130, 50);
  cairo_set_line_width(cr, 1.8);
  cairo_move_to(cr, 8, 7.5);
  cairo_line_to(cr, 14, 7.5);
  cairo_stroke(cr);
  cairo_move_to(cr, 15.5, 7.5);
  cairo_line_to(cr, 12, 4.5);
  cairo_line_to(cr, 12, 10.5);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The task menu: windows stacked behind each other.
void Tasks(cairo_t* cr) {
  for (int i = 2; i >= 0; --i) {
    const double x = 1 + i * 2.5, y = 1 + (2 - i) * 2.5;
    cairo_rectangle(cr, x + 0.5, y + 0.5, 9, 7);
    FillThenOutline(cr, 250, 250, 250, 50, 50, 70, 1);
    Colour(cr, 40, 80, 180);
    cairo_rectangle(cr, x + 0.5, y + 0.5, 9, 2);
    cairo_fill(cr);
  }
}

// --- The configuration sheet's toolbar faces, 83 x 16 pixels ---

// A face of the sheet's toolbar: a small emblem at the left and the
// command's word beside it.
void SheetFace(cairo_t* cr, const char* word, const Paint& emblem) {
  RoundedBox(cr, 0.5, 0.5, 82, 15, 3);
  FillThenOutline(cr, 236, 240, 236, 110, 130, 112, 1);
  cairo_save(cr);
  cairo_translate(cr, 4, 2);
  emblem(cr);
  cairo_restore(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 10);
  Colour(cr, 30, 40, 35);
  cairo_move_to(cr, 22, 12);
  cairo_show_text(cr, word);
}

// A green tick on 12 x 12 units.
void Tick(cairo_t* cr) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.4);
  Colour(cr, 30, 140, 50);
  cairo_move_to(cr, 1.5, 6.5);
  cairo_line_to(cr, 4.5, 10);
  cairo_line_to(cr, 10.5, 1.5);
  cairo_stroke(cr);
}

// A red cross on 12 x 12 units.
void Cross(cairo_t* cr) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.4);
  Colour(cr, 200, 40, 40);
  cairo_move_to(cr, 2, 2);
  cairo_line_to(cr, 10, 10);
  cairo_move_to(cr, 10, 2);
  cairo_line_to(cr, 2, 10);
  cairo_stroke(cr);
}

void SheetOkFace(cairo_t* cr) { SheetFace(cr, "Ok", Tick); }
void SheetCancelFace(cairo_t* cr) { SheetFace(cr, "Cancel", Cross); }

// --- The bar's icons, 32 units ---

// The bar itself: a rail across the top of a handheld's screen.
void BarEmblem(cairo_t* cr) {
  RoundedBox(cr, 3.5, 1.5, 25, 29, 4);
  FillThenOutline(cr, 60, 64, 72, 30, 32, 36, 1.5);
  cairo_rectangle(cr, 6, 4.5, 20, 22);
  Colour(cr, 235, 240, 245);
  cairo_fill(cr);
  Colour(cr, 30, 70, 150);
  cairo_rectangle(cr, 6, 4.5, 20, 5);
  cairo_fill(cr);
  Colour(cr, 240, 160, 50);
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, 7.5 + i * 4, 5.5, 3, 3);
    cairo_fill(cr);
  }
}

void BarCalculator(cairo_t* cr) {
  cairo_scale(cr, 2, 2);
  Calculator(cr);
}

// A keyboard seen from above: three rows of keys and a space bar.
void Keyboard(cairo_t* cr) {
  RoundedBox(cr, 1.5, 7.5, 29, 18, 2.5);
  FillThenOutline(cr, 90, 96, 110, 40, 44, 56, 1.5);
  Colour(cr, 240, 240, 245);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 7; ++col) {
      cairo_rectangle(cr, 4 + col * 3.6 + (row == 1 ? 1.2 : 0), 10 + row * 3.6, 2.7, 2.7);
      cairo_fill(cr);
    }
  cairo_rectangle(cr, 9, 21, 14, 2.6);
  cairo_fill(cr);
}

// A red disc with a white cross: close what is in front.
void CloseCross(cairo_t* cr) {
  cairo_arc(cr, 16, 16, 13.5, 0, 2 * kPi);
  FillThenOutline(cr, 215, 35, 35, 130, 15, 15, 1.5);
  Colour(cr, 255, 255, 255);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 10.5, 10.5);
  cairo_line_to(cr, 21.5, 21.5);
  cairo_move_to(cr, 21.5, 10.5);
  cairo_line_to(cr, 10.5, 21.5);
  cairo_stroke(cr);
}

// Two windows, one overlapping the other: the list of open windows.
void TwoWindows(cairo_t* cr) {
  for (int i = 1; i >= 0; --i) {
    const double x = 2 + i * 9, y = 2 + (1 - i) * 9;
    cairo_rectangle(cr, x + 0.5, y + 0.5, 18, 18);
    FillThenOutline(cr, 250, 250, 250, 40, 44, 60, 1.5);
    Colour(cr, i ? 40 : 200, i ? 90 : 120, i ? 190 : 40);
    cairo_rectangle(cr, x + 1.25, y + 1.25, 16.5, 4.5);
    cairo_fill(cr);
  }
}

// The start flag: four coloured panes waving to the right.
void StartFlag(cairo_t* cr) {
  Colour(cr, 70, 70, 76);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 4, 3);
  cairo_line_to(cr, 4, 30);
  cairo_stroke(cr);
  const int colours[4][3] = {{225, 60, 40}, {60, 170, 60}, {40, 100, 210}, {245, 200, 40}};
  for (int pane = 0; pane < 4; ++pane) {
    const double col = pane % 2, row = pane / 2;
    const double x = 6 + col * 12, y = 4 + row * 10.5;
    cairo_move_to(cr, x, y + 1.5 * col);
    cairo_curve_to(cr, x + 4, y - 1 + 1.5 * col, x + 8, y + 2 + 1.5 * col, x + 11.5, y + 1.5 * (col + 1));
    cairo_line_to(cr, x + 11.5, y + 9.5 + 1.5 * (col + 1));
    cairo_curve_to(cr, x + 8, y + 10.5 + 1.5 * col, x + 4, y + 8 + 1.5 * col, x, y + 9.5 + 1.5 * col);
    cairo_close_path(cr);
    Colour(cr, colours[pane][0], colours[pane][1], colours[pane][2]);
    cairo_fill(cr);
  }
}

// One arrow of the activity indicator, pointing up or down, lit or not.
void ActivityArrow(cairo_t* cr, double x, bool up, bool lit) {
  const double tip = up ? 3 : 29, base = up ? 15 : 17, tail = up ? 29 : 3;
  cairo_move_to(cr, x, tip);
  cairo_line_to(cr, x + 7, base);
  cairo_line_to(cr, x + 3, base);
  cairo_line_to(cr, x + 3, tail);
  cairo_line_to(cr, x - 3, tail);
  cairo_line_to(cr, x - 3, base);
  cairo_line_to(cr, x - 7, base);
  cairo_close_path(cr);
  if (lit)
    FillThenOutline(cr, 60, 200, 70, 20, 90, 30, 1.2);
  else
    FillThenOutline(cr, 170, 174, 180, 90, 94, 100, 1.2);
}

// The arrows up (sending) and down (receiving); `lit` picks which glow.
void ActivityArrows(cairo_t* cr, bool upLit, bool downLit) {
  ActivityArrow(cr, 10, true, upLit);
  ActivityArrow(cr, 22, false, downLit);
}

// The start button's flag: the bar's strip shows only the top 25 rows of its
// 32-pixel picture, so the flag is drawn smaller within them.
void StartFlagInStrip(cairo_t* cr) {
  cairo_translate(cr, 4, 0);
  cairo_scale(cr, 0.78, 0.78);
  StartFlag(cr);
}

void ActivityIdle(cairo_t* cr) { ActivityArrows(cr, false, false); }
void ActivityFrame0(cairo_t* cr) { ActivityArrows(cr, true, false); }
void ActivityFrame1(cairo_t* cr) { ActivityArrows(cr, true, true); }
void ActivityFrame2(cairo_t* cr) { ActivityArrows(cr, false, true); }
// The last frame: both dark, a spark between them.
void ActivityFrame3(cairo_t* cr) {
  ActivityArrows(cr, false, false);
  Colour(cr, 250, 210, 40);
  cairo_arc(cr, 16, 16, 3.2, 0, 2 * kPi);
  cairo_fill(cr);
}

// --- Backgrounds of the launcher ---

// Where the launcher's controls lie, in pixels of its client area, as the
// launcher lays them out above the menu bar: upright, three columns under a
// title band; turned, four columns from near the top, with no room for the
// band, so the name sits beside the status row instead.
struct LauncherPlaces {
  double gridTop, gridBottom, statusTop, statusBottom, statusRight;
};
constexpr LauncherPlaces kUpright{17, 216, 214, 256, 212};
constexpr LauncherPlaces kTurned{4, 155, 153, 191, 212};

void Panel(cairo_t* cr, double top, double bottom, int width, double alpha, bool outlined) {
  RoundedBox(cr, 1.5, top + 0.5, width - 3, bottom - top - 1, 4);
  if (outlined) {
    Colour(cr, 255, 255, 255, alpha);
    cairo_fill_preserve(cr);
    Colour(cr, 255, 255, 255, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  } else {
    Colour(cr, 20, 40, 50, alpha);
    cairo_fill(cr);
  }
}

void ShellName(cairo_t* cr, double x, double baseline) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 11);
  Colour(cr, 235, 240, 235);
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, "Kestrum");
}

void Background(cairo_t* cr, int width, int height) {
  const bool turned = width > height;
  const LauncherPlaces& at = turned ? kTurned : kUpright;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.16, 0.27, 0.36);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.55, 0.64, 0.58);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);

  if (!turned) {
    // The title band across the top, with the shell's name.
    Colour(cr, 18, 36, 52);
    cairo_rectangle(cr, 0, 0, width, at.gridTop - 1);
    cairo_fill(cr);
    Colour(cr, 240, 160, 50);
    cairo_rectangle(cr, 0, at.gridTop - 2, width, 1);
    cairo_fill(cr);
    ShellName(cr, 6, 12);
  }

  // Pale panels from edge to edge behind the grid and the status row.
  Panel(cr, at.gridTop, at.gridBottom - 3, width, 0.18, true);
  if (at.statusBottom <= height) Panel(cr, at.statusTop, at.statusBottom, width, 0.25, false);
  if (!turned) return;

  // Turned: the shell's emblem and name in the status row beyond its texts.
  const double middle = (at.statusTop + at.statusBottom) / 2;
  cairo_save(cr);
  cairo_translate(cr, at.statusRight + 6, middle - 12);
  cairo_scale(cr, 0.75, 0.75);
  ShellTile(cr);
  cairo_restore(cr);
  ShellName(cr, at.statusRight + 36, middle + 4);
}

// --- The uninstaller's icon, 32 units ---

// The shell's tile with a red "remove" badge in its lower right corner.
void RemoveShell(cairo_t* cr) {
  ShellTile(cr);
  cairo_arc(cr, 22.5, 22.5, 8.5, 0, 2 * kPi);
  FillThenOutline(cr, 215, 35, 35, 130, 15, 15, 1.5);
  Colour(cr, 255, 255, 255);
  cairo_rectangle(cr, 17.5, 21, 10, 3);
  cairo_fill(cr);
}

// --- Rendering ---

// Cairo's premultiplied native pixels, as straight-alpha 0xAARRGGBB.
std::vector<std::uint32_t> Render(int width, int height, double scale, const std::vector<Paint>& faces,
                                  double faceWidth) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    cairo_save(cr);
    cairo_translate(cr, faceWidth * static_cast<double>(i), 0);
    cairo_scale(cr, scale, scale);
    faces[i](cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<std::uint32_t> pixels;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      auto straight = [&](int shift) {
        const std::uint32_t c = (p >> shift) & 0xFF;
        return a == 0 ? 0u : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
      };
      pixels.push_back(a << 24 | straight(16) << 16 | straight(8) << 8 | straight(0));
    }
  }
  cairo_surface_destroy(surface);
  return pixels;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A background as the bytes of a PNG file.
std::vector<unsigned char> PaintBackground(int width, int height, const std::string& previewFolder, int id) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  Background(cr, width, height);
  cairo_destroy(cr);
  std::vector<unsigned char> bytes;
  cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes);
  if (!previewFolder.empty())
    cairo_surface_write_to_png(surface, (previewFolder + "/background" + std::to_string(id) + ".png").c_str());
  cairo_surface_destroy(surface);
  return bytes;
}

std::string PngTable(int id, const std::vector<unsigned char>& bytes) {
  std::string out = "constexpr unsigned char kBackground" + std::to_string(id) + "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char text[12];
    std::snprintf(text, sizeof text, "%s0x%02x,", i % 16 == 0 ? "\n    " : " ", bytes[i]);
    out += text;
  }
  return out + "\n};\n";
}

struct Image {
  int id;
  int width;
  int height;
  std::vector<std::uint32_t> pixels;
};

// ===== The file browser's toolbar (135) and the slot assignment's (165) =====
// Faces of 16 x 15 pixels: the browser's OK, cancel and three views; the
// assignment's save and cancel.

// OK: a green tick.
void BrowserOk(cairo_t* cr) {
  Colour(cr, 30, 150, 60);
  cairo_set_line_width(cr, 2.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 2.5, 8);
  cairo_line_to(cr, 6.5, 12);
  cairo_line_to(cr, 13.5, 3);
  cairo_stroke(cr);
}

// Cancel: a red cross.
void BrowserCancel(cairo_t* cr) {
  Colour(cr, 200, 30, 30);
  cairo_set_line_width(cr, 2.4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 3.5, 3);
  cairo_line_to(cr, 12.5, 12);
  cairo_move_to(cr, 12.5, 3);
  cairo_line_to(cr, 3.5, 12);
  cairo_stroke(cr);
}

void SmallFolder(cairo_t* cr, double x, double y) {
  cairo_move_to(cr, x, y + 1);
  cairo_line_to(cr, x + 2, y + 1);
  cairo_line_to(cr, x + 3, y + 2);
  cairo_line_to(cr, x + 6, y + 2);
  cairo_line_to(cr, x + 6, y + 5);
  cairo_line_to(cr, x, y + 5);
  cairo_close_path(cr);
  FillThenOutline(cr, 245, 200, 70, 150, 110, 20, 0.8);
}

void ListRows(cairo_t* cr, double top, int rows) {
  for (int i = 0; i < rows; ++i) {
    const double y = top + i * 3;
    Colour(cr, 60, 110, 190);
    cairo_rectangle(cr, 3, y, 2, 2);
    cairo_fill(cr);
    Colour(cr, 70, 70, 80);
    cairo_rectangle(cr, 6, y + 0.5, 7, 1);
    cairo_fill(cr);
  }
}

void PaneFrame(cairo_t* cr) {
  cairo_rectangle(cr, 1.5, 0.5, 13, 14);
  FillThenOutline(cr, 252, 252, 252, 60, 60, 80, 1);
}

// Two panes: folders above, files below.
void ViewTwoPanes(cairo_t* cr) {
  PaneFrame(cr);
  SmallFolder(cr, 3, 1);
  Colour(cr, 60, 60, 80);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, 1.5, 7.5);
  cairo_line_to(cr, 14.5, 7.5);
  cairo_stroke(cr);
  ListRows(cr, 9, 2);
}

// Folders only: a small tree of folders.
void ViewFolders(cairo_t* cr) {
  PaneFrame(cr);
  Colour(cr, 120, 120, 130);
  cairo_set_line_width(cr, 0.8);
  cairo_move_to(cr, 4.5, 6);
  cairo_line_to(cr, 4.5, 11.5);
  cairo_line_to(cr, 7, 11.5);
  cairo_stroke(cr);
  SmallFolder(cr, 2.5, 1);
  SmallFolder(cr, 7, 8);
}

// List only: rows of files.
void ViewList(cairo_t* cr) {
  PaneFrame(cr);
  ListRows(cr, 2.5, 4);
}

// Save: a floppy disk.
void SaveDisk(cairo_t* cr) {
  RoundedBox(cr, 1.5, 0.5, 13, 14, 1.5);
  FillThenOutline(cr, 40, 70, 150, 20, 30, 70, 1);
  Colour(cr, 235, 235, 240);
  cairo_rectangle(cr, 4, 1, 8, 5);
  cairo_fill(cr);
  Colour(cr, 40, 70, 150);
  cairo_rectangle(cr, 9, 2, 2, 3);
  cairo_fill(cr);
  Colour(cr, 250, 250, 250);
  cairo_rectangle(cr, 4, 9, 8, 5);
  cairo_fill(cr);
}

// The two toolbars' strips, one face per command in the toolbar's order.
std::vector<Image> BrowserToolbarStrips() {
  const std::vector<Paint> browser = {BrowserOk, BrowserCancel, ViewTwoPanes, ViewFolders, ViewList};
  const std::vector<Paint> assignment = {SaveDisk, BrowserCancel};
  return {{135, 16 * 5, 15, Render(16 * 5, 15, 1.0, browser, 16)}, {165, 16 * 2, 15, Render(16 * 2, 15, 1.0, assignment, 16)}};
}
// ===== End of the file browser's and the slot assignment's toolbars =====

cairo_surface_t* SurfaceOf(const Image& image) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.pixels[static_cast<std::size_t>(y * image.width + x)];
      const std::uint32_t a = p >> 24;
      auto pre = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255; };
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = a << 24 | pre(16) << 16 | pre(8) << 8 | pre(0);
    }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// Every picture four times its size on the launcher's colour, one per row.
void Preview(const std::string& folder, const std::vector<Image>& images) {
  constexpr int kZoom = 4;
  int width = 0, height = 0;
  for (const Image& image : images) {
    width = std::max(width, image.width * kZoom);
    height += image.height * kZoom + 4;
  }
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(sheet);
  Colour(cr, 143, 160, 144);
  cairo_paint(cr);
  int y = 0;
  for (const Image& image : images) {
    cairo_surface_t* picture = SurfaceOf(image);
    cairo_save(cr);
    cairo_translate(cr, 0, y);
    cairo_scale(cr, kZoom, kZoom);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
    y += image.height * kZoom + 4;
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(sheet, (folder + "/artwork.png").c_str());
  cairo_surface_destroy(sheet);
}

std::string Table(const std::string& name, const std::vector<std::uint32_t>& pixels) {
  std::string out = "constexpr std::uint32_t " + name + "[] = {";
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    char text[24];
    std::snprintf(text, sizeof text, "%s0x%08x,", i % 8 == 0 ? "\n    " : " ", pixels[i]);
    out += text;
  }
  return out + "\n};\n";
}

std::string ArgbImage(const std::string& name, const Image& image) {
  return "kp::res::argb_image(" + std::to_string(image.width) + ", " + std::to_string(image.height) + ", " + name +
         ")";
}

// One icon per id, its sizes in the order painted.
std::string IconTables(const std::vector<Image>& images) {
  std::string body, icons = "constexpr kp::res::Icon kIcons[] = {\n";
  for (std::size_t i = 0; i < images.size();) {
    const int id = images[i].id;
    std::string sizes = "constexpr kp::res::Image kIcon" + std::to_string(id) + "[] = {";
    for (; i < images.size() && images[i].id == id; ++i) {
      const std::string name = "kIcon" + std::to_string(id) + "_" + std::to_string(images[i].width);
      body += Table(name, images[i].pixels);
      sizes += ArgbImage(name, images[i]) + ", ";
    }
    body += sizes + "};\n";
    icons += "    {" + std::to_string(id) + ", kIcon" + std::to_string(id) + "},\n";
  }
  return body + icons + "};\n\n";
}

struct PaintedBackground {
  int id;
  std::vector<unsigned char> png;
};

std::string BitmapTables(const std::vector<Image>& images, const std::vector<PaintedBackground>& backgrounds) {
  std::string body, bitmaps = "constexpr kp::res::Bitmap kBitmaps[] = {\n";
  for (const PaintedBackground& b : backgrounds) {
    body += PngTable(b.id, b.png);
    bitmaps += "    {" + std::to_string(b.id) + ", kp::res::png_image(kBackground" + std::to_string(b.id) + ")},\n";
  }
  for (const Image& image : images) {
    const std::string name = "kBitmap" + std::to_string(image.id);
    body += Table(name, image.pixels);
    bitmaps += "    {" + std::to_string(image.id) + ", " + ArgbImage(name, image) + "},\n";
  }
  return body + bitmaps + "};\n\n";
}

// The bar's pictures (Taskrail.exe): each icon's first picture is the size
// its control shows it at, so that a load at its natural size fits.
int PaintBar(const char* output, const char* previewFolder) {
  const struct {
    int id;
    Paint paint;
    int naturalSize;
  } icons[] = {{128, BarEmblem, 32},      {129, BarCalculator, 16}, {133, Keyboard, 16},
               {134, CloseCross, 16},     {142, TwoWindows, 16},    {143, BatteryInStrip, 16},
               {153, StartFlagInStrip, 32},      {199, ActivityIdle, 16},  {182, ActivityFrame0, 16},
               {183, ActivityFrame1, 16}, {198, ActivityFrame2, 16}, {196, ActivityFrame3, 16},
               {187, Keyboard, 32},       {193, BarCalculator, 32}};
  std::vector<Image> iconImages;
  for (const auto& icon : icons)
    for (int size : {icon.naturalSize, icon.naturalSize == 32 ? 16 : 32})
      iconImages.push_back({icon.id, size, size, Render(size, size, size / 32.0, {icon.paint}, 0)});
  // The plain blue picture behind the controls below the strip.
  const Paint blue = [](cairo_t* cr) {
    Colour(cr, 0, 60, 170);
    cairo_paint(cr);
  };
  std::vector<Image> bitmaps = {{150, 298, 34, Render(298, 34, 1.0, {blue}, 0)}};
  if (previewFolder) {
    std::vector<Image> all = iconImages;
    all.insert(all.end(), bitmaps.begin(), bitmaps.end());
    Preview(previewFolder, all);
  }
  std::string out = "// Generated by kestrum_artwork_painter --bar; do not edit.\n";
  out += "#include \"resources/painted_artwork.h\"\n\n#include <cstdint>\n\nnamespace {\n\n";
  out += IconTables(iconImages);
  out += BitmapTables(bitmaps, {});
  out += "}  // namespace\n\n";
  out += "std::span<const kp::res::Icon> PaintedBarIcons() { return kIcons; }\n";
  out += "std::span<const kp::res::Bitmap> PaintedBarBitmaps() { return kBitmaps; }\n";
  std::ofstream file(output, std::ios::binary);
  file << out;
  if (!file) {
    std::fprintf(stderr, "kestrum_artwork_painter: cannot write %s\n", output);
    return 1;
  }
  return 0;
}

// The uninstaller's one icon, 128, at 32 and 16 pixels.
int PaintUninstall(const char* output, const char* previewFolder) {
  std::vector<Image> iconImages;
  for (int size : {32, 16}) iconImages.push_back({128, size, size, Render(size, size, size / 32.0, {RemoveShell}, 0)});
  if (previewFolder) Preview(previewFolder, iconImages);
  std::string out = "// Generated by kestrum_artwork_painter --uninstall; do not edit.\n";
  out += "#include \"resources/painted_artwork.h\"\n\n#include <cstdint>\n\nnamespace {\n\n";
  out += IconTables(iconImages);
  out += "}  // namespace\n\n";
  out += "std::span<const kp::res::Icon> PaintedUninstallIcons() { return kIcons; }\n";
  std::ofstream file(output, std::ios::binary);
  file << out;
  if (!file) {
    std::fprintf(stderr, "kestrum_artwork_painter: cannot write %s\n", output);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && argc <= 4 && std::string(argv[1]) == "--bar") return PaintBar(argv[2], argc == 4 ? argv[3] : nullptr);
  if (argc >= 3 && argc <= 4 && std::string(argv[1]) == "--uninstall")
    return PaintUninstall(argv[2], argc == 4 ? argv[3] : nullptr);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s [--bar | --uninstall] OUTPUT.cpp [PREVIEW_FOLDER]\n", argv[0]);
    return 2;
  }
  const struct {
    int id;
    Paint paint;
  } icons[] = {{128, ShellTile}, {212, Battery}, {213, BatteryOnPower}};
  std::vector<Image> iconImages;
  for (const auto& icon : icons)
    for (int size : {32, 16}) iconImages.push_back({icon.id, size, size, Render(size, size, size / 32.0, {icon.paint}, 0)});
  for (const auto& icon : ClockButtonIcons())
    for (int size : {32, 16}) iconImages.push_back({icon.id, size, size, Render(size, size, size / 32.0, {icon.paint}, 0)});
  const std::vector<Paint> faces = {Calculator, Alignment, KillApplication, Network, ExitDoor, Tasks};
  std::vector<Image> strips = {{181, 16 * 6, 15, Render(16 * 6, 15, 1.0, faces, 16)}};
  for (Image& strip : BrowserToolbarStrips()) strips.push_back(std::move(strip));
  // The configuration sheet's toolbar: Ok and Cancel.
  strips.push_back({132, 83 * 2, 16, Render(83 * 2, 16, 1.0, {SheetOkFace, SheetCancelFace}, 83)});

  if (argc == 3) {
    std::vector<Image> all = iconImages;
    all.insert(all.end(), strips.begin(), strips.end());
    Preview(argv[2], all);
  }
  std::string out = "// Generated by kestrum_artwork_painter; do not edit.\n";
  out += "#include \"resources/painted_artwork.h\"\n\n#include <cstdint>\n\nnamespace {\n\n";
  out += IconTables(iconImages);
  const std::string previewFolder = argc == 3 ? argv[2] : "";
  // Portrait and landscape, the sizes of the window above the menu bar.
  const std::vector<PaintedBackground> backgrounds = {{202, PaintBackground(240, 297, previewFolder, 202)},
                                               {214, PaintBackground(320, 217, previewFolder, 214)}};
  out += BitmapTables(strips, backgrounds);
  out += "}  // namespace\n\n";
  out += "std::span<const kp::res::Icon> PaintedIcons() { return kIcons; }\n";
  out += "std::span<const kp::res::Bitmap> PaintedBitmaps() { return kBitmaps; }\n";
  std::ofstream file(argv[1], std::ios::binary);
  file << out;
  if (!file) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
