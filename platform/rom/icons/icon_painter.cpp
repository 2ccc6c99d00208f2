// Build-time painter of the ROM's icons: draws each picture with cairo at 16
// and 32 pixels and writes them as C++ tables of 0xAARRGGBB pixels.
//
//   rom_icon_painter OUTPUT.cpp
//
// Every picture is drawn on a 32-unit canvas and scaled, so both sizes show
// the same thing; lines are kept at least one pixel wide at 16.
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

using Painter = std::function<void(cairo_t*)>;

struct Picture {
  const char* name;
  Painter paint;
};

constexpr double kPi = 3.14159265358979323846;

void rgb(cairo_t* cr, int r, int g, int b, double a = 1.0) { cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a); }

void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void fill_stroke(cairo_t* cr, int fr, int fg, int fb, int sr, int sg, int sb, double width = 1.5) {
  rgb(cr, fr, fg, fb);
  cairo_fill_preserve(cr);
  rgb(cr, sr, sg, sb);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A grey pocket calculator: green display, a grid of keys, an orange "=".
void calculator(cairo_t* cr) {
  rounded(cr, 5, 2, 22, 28, 3);
  fill_stroke(cr, 96, 104, 120, 40, 44, 56);
  rounded(cr, 8, 5, 16, 7, 1);
  fill_stroke(cr, 180, 220, 160, 60, 80, 60, 1);
  rgb(cr, 30, 50, 30);
  cairo_rectangle(cr, 17, 7, 5, 3);
  cairo_fill(cr);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const bool equals = row == 2 && col == 2;
      rounded(cr, 8 + col * 5.5, 14 + row * 5, 4.5, 4, 0.8);
      if (equals)
        rgb(cr, 240, 140, 40);
      else
        rgb(cr, 235, 235, 240);
      cairo_fill(cr);
    }
  }
}

// A yellow folder with its tab.
void folder(cairo_t* cr) {
  cairo_move_to(cr, 2, 8);
  cairo_line_to(cr, 12, 8);
  cairo_line_to(cr, 14, 5);
  cairo_line_to(cr, 28, 5);
  cairo_line_to(cr, 28, 10);
  cairo_close_path(cr);
  fill_stroke(cr, 230, 180, 50, 150, 110, 20);
  cairo_move_to(cr, 2, 9);
  cairo_line_to(cr, 30, 9);
  cairo_line_to(cr, 28, 27);
  cairo_line_to(cr, 4, 27);
  cairo_close_path(cr);
  fill_stroke(cr, 250, 210, 80, 150, 110, 20);
}

// A blue globe with a meridian, the equator and two parallels.
void globe(cairo_t* cr) {
  cairo_arc(cr, 16, 16, 13, 0, 2 * kPi);
  fill_stroke(cr, 60, 130, 220, 20, 60, 130);
  rgb(cr, 80, 170, 80);
  cairo_move_to(cr, 8, 9);
  cairo_curve_to(cr, 12, 7, 15, 11, 13, 15);
  cairo_curve_to(cr, 11, 19, 7, 17, 6, 13);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_move_to(cr, 18, 17);
  cairo_curve_to(cr, 23, 15, 26, 19, 23, 24);
  cairo_curve_to(cr, 20, 27, 17, 22, 18, 17);
  cairo_close_path(cr);
  cairo_fill(cr);
  rgb(cr, 255, 255, 255, 0.85);
  cairo_set_line_width(cr, 1.2);
  cairo_save(cr);
  cairo_translate(cr, 16, 16);
  cairo_scale(cr, 5.5, 13);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_stroke(cr);
  cairo_move_to(cr, 3, 16);
  cairo_line_to(cr, 29, 16);
  cairo_stroke(cr);
}

// A white page with a folded corner and blue lines of text.
void page(cairo_t* cr) {
  cairo_move_to(cr, 6, 2);
  cairo_line_to(cr, 20, 2);
  cairo_line_to(cr, 26, 8);
  cairo_line_to(cr, 26, 30);
  cairo_line_to(cr, 6, 30);
  cairo_close_path(cr);
  fill_stroke(cr, 255, 255, 255, 90, 90, 110);
  cairo_move_to(cr, 20, 2);
  cairo_line_to(cr, 20, 8);
  cairo_line_to(cr, 26, 8);
  fill_stroke(cr, 220, 220, 230, 90, 90, 110, 1);
  rgb(cr, 40, 80, 200);
  for (int i = 0; i < 5; ++i) {
    cairo_rectangle(cr, 9, 12 + i * 3.5, i == 4 ? 8 : 14, 1.6);
    cairo_fill(cr);
  }
}

// A grey gear with eight teeth and a hole.
void gear(cairo_t* cr) {
  const int teeth = 8;
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = i * kPi / teeth, a1 = (i + 1) * kPi / teeth;
    const double r = i % 2 == 0 ? 14 : 10.5;
    if (i == 0)
      cairo_move_to(cr, 16 + r * std::cos(a0), 16 + r * std::sin(a0));
    else
      cairo_line_to(cr, 16 + r * std::cos(a0), 16 + r * std::sin(a0));
    cairo_line_to(cr, 16 + r * std::cos(a1), 16 + r * std::sin(a1));
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 16, 16, 4.5, 2 * kPi, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  fill_stroke(cr, 150, 155, 165, 60, 64, 72);
}

// A brown parcel with tape and a green arrow going in.
void package(cairo_t* cr) {
  cairo_rectangle(cr, 4, 12, 24, 17);
  fill_stroke(cr, 200, 150, 90, 110, 70, 30);
  rgb(cr, 240, 220, 170);
  cairo_rectangle(cr, 14, 12, 4, 17);
  cairo_fill(cr);
  rgb(cr, 40, 170, 60);
  cairo_move_to(cr, 12, 2);
  cairo_line_to(cr, 20, 2);
  cairo_line_to(cr, 20, 9);
  cairo_line_to(cr, 25, 9);
  cairo_line_to(cr, 16, 18);
  cairo_line_to(cr, 7, 9);
  cairo_line_to(cr, 12, 9);
  cairo_close_path(cr);
  fill_stroke(cr, 40, 170, 60, 20, 90, 30, 1);
}

// The start flag: a pole and a waving flag of four colours.
void start_flag(cairo_t* cr) {
  rgb(cr, 70, 70, 70);
  cairo_rectangle(cr, 4, 3, 2.5, 27);
  cairo_fill(cr);
  const int colours[4][3] = {{220, 50, 40}, {60, 170, 60}, {40, 100, 220}, {240, 200, 30}};
  for (int q = 0; q < 4; ++q) {
    const double x = 8 + (q % 2) * 10.5, y = 4 + (q / 2) * 9.5;
    cairo_move_to(cr, x, y + 1);
    cairo_curve_to(cr, x + 3, y - 1, x + 6, y + 2, x + 10, y);
    cairo_line_to(cr, x + 10, y + 8.5);
    cairo_curve_to(cr, x + 6, y + 10.5, x + 3, y + 7.5, x, y + 9.5);
    cairo_close_path(cr);
    rgb(cr, colours[q][0], colours[q][1], colours[q][2]);
    cairo_fill(cr);
  }
}

// An application window: blue title bar over a white body.
void window(cairo_t* cr) {
  cairo_rectangle(cr, 3, 5, 26, 22);
  fill_stroke(cr, 255, 255, 255, 40, 60, 120);
  rgb(cr, 40, 90, 200);
  cairo_rectangle(cr, 3, 5, 26, 6);
  cairo_fill(cr);
  rgb(cr, 200, 200, 210);
  cairo_rectangle(cr, 7, 15, 18, 2);
  cairo_rectangle(cr, 7, 20, 12, 2);
  cairo_fill(cr);
}

// A clock face at ten past ten.
void clock_face(cairo_t* cr) {
  cairo_arc(cr, 16, 16, 13, 0, 2 * kPi);
  fill_stroke(cr, 255, 255, 250, 40, 40, 60, 2);
  rgb(cr, 40, 40, 60);
  for (int h = 0; h < 12; h += 3) {
    const double a = h * kPi / 6;
    cairo_arc(cr, 16 + 10.5 * std::sin(a), 16 - 10.5 * std::cos(a), 1, 0, 2 * kPi);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 16, 16);
  cairo_line_to(cr, 10, 12);
  cairo_move_to(cr, 16, 16);
  cairo_line_to(cr, 22, 8);
  cairo_stroke(cr);
}

// A battery lying on its side, three quarters full.
void battery(cairo_t* cr) {
  cairo_rectangle(cr, 3, 10, 23, 12);
  fill_stroke(cr, 255, 255, 255, 40, 40, 40, 2);
  rgb(cr, 40, 40, 40);
  cairo_rectangle(cr, 26, 13, 3, 6);
  cairo_fill(cr);
  rgb(cr, 50, 190, 60);
  cairo_rectangle(cr, 5, 12, 15, 8);
  cairo_fill(cr);
}

// A padlock.
void padlock(cairo_t* cr) {
  cairo_set_line_width(cr, 3);
  rgb(cr, 120, 120, 130);
  cairo_arc(cr, 16, 13, 6.5, kPi, 2 * kPi);
  cairo_line_to(cr, 22.5, 16);
  cairo_move_to(cr, 9.5, 16);
  cairo_line_to(cr, 9.5, 13);
  cairo_stroke(cr);
  rounded(cr, 6, 15, 20, 14, 2);
  fill_stroke(cr, 230, 180, 40, 130, 90, 10);
  rgb(cr, 60, 40, 0);
  cairo_arc(cr, 16, 21, 2, 0, 2 * kPi);
  cairo_fill(cr);
}

// A person: head and shoulders.
void person(cairo_t* cr) {
  cairo_arc(cr, 16, 10, 6, 0, 2 * kPi);
  fill_stroke(cr, 240, 200, 160, 120, 80, 50);
  cairo_move_to(cr, 4, 30);
  cairo_curve_to(cr, 4, 18, 28, 18, 28, 30);
  cairo_close_path(cr);
  fill_stroke(cr, 60, 110, 200, 20, 50, 120);
}

// A sun for brightness and backlight.
void sun(cairo_t* cr) {
  rgb(cr, 240, 170, 20);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    cairo_move_to(cr, 16 + 9.5 * std::cos(a), 16 + 9.5 * std::sin(a));
    cairo_line_to(cr, 16 + 14 * std::cos(a), 16 + 14 * std::sin(a));
  }
  cairo_stroke(cr);
  cairo_arc(cr, 16, 16, 7, 0, 2 * kPi);
  fill_stroke(cr, 255, 220, 50, 220, 140, 10);
}

// A memory chip with its legs.
void chip(cairo_t* cr) {
  rgb(cr, 180, 180, 190);
  for (int i = 0; i < 5; ++i) {
    cairo_rectangle(cr, 8 + i * 3.8, 3, 1.8, 4);
    cairo_rectangle(cr, 8 + i * 3.8, 25, 1.8, 4);
  }
  cairo_fill(cr);
  rounded(cr, 5, 7, 22, 18, 2);
  fill_stroke(cr, 40, 40, 50, 10, 10, 10, 1);
  rgb(cr, 200, 200, 210);
  cairo_arc(cr, 9, 11, 1.5, 0, 2 * kPi);
  cairo_fill(cr);
}

// The information sign: a blue disc with a white "i".
void info(cairo_t* cr) {
  cairo_arc(cr, 16, 16, 13, 0, 2 * kPi);
  fill_stroke(cr, 40, 110, 210, 20, 60, 140);
  rgb(cr, 255, 255, 255);
  cairo_arc(cr, 16, 9, 2.2, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_rectangle(cr, 14, 13, 4, 11);
  cairo_fill(cr);
}

// A screen with a target cross for alignment.
void screen(cairo_t* cr) {
  rounded(cr, 5, 2, 22, 28, 2);
  fill_stroke(cr, 70, 70, 80, 30, 30, 40);
  cairo_rectangle(cr, 8, 5, 16, 20);
  rgb(cr, 200, 230, 250);
  cairo_fill(cr);
  rgb(cr, 220, 40, 40);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, 16, 8);
  cairo_line_to(cr, 16, 22);
  cairo_move_to(cr, 10, 15);
  cairo_line_to(cr, 22, 15);
  cairo_stroke(cr);
}

// A keyboard.
void keyboard(cairo_t* cr) {
  rounded(cr, 2, 9, 28, 15, 2);
  fill_stroke(cr, 230, 230, 235, 70, 70, 80);
  rgb(cr, 90, 90, 100);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 6; ++col) {
      cairo_rectangle(cr, 5 + col * 4, 12 + row * 4, 3, 3);
    }
  cairo_rectangle(cr, 9, 20, 14, 2.5);
  cairo_fill(cr);
}

// A loudspeaker with sound waves.
void speaker(cairo_t* cr) {
  cairo_move_to(cr, 4, 12);
  cairo_line_to(cr, 10, 12);
  cairo_line_to(cr, 17, 5);
  cairo_line_to(cr, 17, 27);
  cairo_line_to(cr, 10, 20);
  cairo_line_to(cr, 4, 20);
  cairo_close_path(cr);
  fill_stroke(cr, 110, 110, 120, 40, 40, 50, 1);
  rgb(cr, 40, 110, 210);
  cairo_set_line_width(cr, 2);
  cairo_arc(cr, 17, 16, 6, -kPi / 4, kPi / 4);
  cairo_stroke(cr);
  cairo_arc(cr, 17, 16, 11, -kPi / 4, kPi / 4);
  cairo_stroke(cr);
}

// A red cross over a window: removing programs.
void remove_programs(cairo_t* cr) {
  window(cr);
  rgb(cr, 220, 30, 30);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 15, 15);
  cairo_line_to(cr, 27, 27);
  cairo_move_to(cr, 27, 15);
  cairo_line_to(cr, 15, 27);
  cairo_stroke(cr);
}

// A menu: a list of lines with a highlighted one.
void menu(cairo_t* cr) {
  cairo_rectangle(cr, 5, 3, 22, 26);
  fill_stroke(cr, 255, 255, 255, 70, 70, 90);
  rgb(cr, 40, 90, 200);
  cairo_rectangle(cr, 6, 12, 20, 5);
  cairo_fill(cr);
  rgb(cr, 90, 90, 100);
  cairo_rectangle(cr, 8, 6, 14, 2);
  cairo_rectangle(cr, 8, 20, 14, 2);
  cairo_rectangle(cr, 8, 24, 10, 2);
  cairo_fill(cr);
}

// A round hardware button.
void hardware_button(cairo_t* cr) {
  rounded(cr, 3, 6, 26, 20, 4);
  fill_stroke(cr, 80, 80, 90, 30, 30, 40);
  cairo_arc(cr, 16, 16, 7, 0, 2 * kPi);
  fill_stroke(cr, 200, 60, 60, 120, 20, 20, 1);
}

// The Today screen: a calendar sheet.
void calendar(cairo_t* cr) {
  cairo_rectangle(cr, 4, 5, 24, 24);
  fill_stroke(cr, 255, 255, 255, 60, 60, 80);
  rgb(cr, 210, 50, 40);
  cairo_rectangle(cr, 4, 5, 24, 7);
  cairo_fill(cr);
  rgb(cr, 80, 80, 90);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) cairo_rectangle(cr, 7 + col * 5.5, 15 + row * 4.5, 3, 3);
  cairo_fill(cr);
}

// Infrared beam: a red dot with arcs.
void beam(cairo_t* cr) {
  cairo_arc(cr, 7, 16, 4, 0, 2 * kPi);
  fill_stroke(cr, 220, 40, 40, 120, 10, 10, 1);
  rgb(cr, 220, 40, 40);
  cairo_set_line_width(cr, 2);
  for (int i = 1; i <= 3; ++i) {
    cairo_arc(cr, 7, 16, 5 + i * 6, -kPi / 4, kPi / 4);
    cairo_stroke(cr);
  }
}

// Two connected computers: network connections.
void connections(cairo_t* cr) {
  rgb(cr, 60, 60, 70);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 10, 17);
  cairo_line_to(cr, 22, 17);
  cairo_stroke(cr);
  for (int i = 0; i < 2; ++i) {
    const double x = i == 0 ? 2 : 19;
    rounded(cr, x, 8, 11, 9, 1);
    fill_stroke(cr, 120, 190, 240, 30, 60, 110, 1.2);
    rgb(cr, 60, 60, 70);
    cairo_rectangle(cr, x + 3, 19, 5, 3);
    cairo_fill(cr);
  }
}

// A globe with a clock hand: regional settings.
void regional(cairo_t* cr) {
  globe(cr);
  rgb(cr, 240, 240, 240);
  cairo_arc(cr, 24, 24, 7, 0, 2 * kPi);
  cairo_fill_preserve(cr);
  rgb(cr, 40, 40, 60);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_move_to(cr, 24, 24);
  cairo_line_to(cr, 24, 19.5);
  cairo_move_to(cr, 24, 24);
  cairo_line_to(cr, 27, 24);
  cairo_stroke(cr);
}

const std::vector<Picture>& pictures() {
  static const std::vector<Picture> list = {
      {"calculator", calculator}, {"folder", folder}, {"globe", globe}, {"page", page},
      {"gear", gear}, {"package", package}, {"start_flag", start_flag}, {"window", window},
      {"clock", clock_face}, {"battery", battery}, {"padlock", padlock}, {"person", person},
      {"sun", sun}, {"chip", chip}, {"info", info}, {"screen", screen}, {"keyboard", keyboard},
      {"speaker", speaker}, {"remove_programs", remove_programs}, {"menu", menu},
      {"hardware_button", hardware_button}, {"calendar", calendar}, {"beam", beam},
      {"connections", connections}, {"regional", regional},
  };
  return list;
}

// Cairo gives premultiplied native-endian ARGB; the device wants straight alpha.
std::vector<std::uint32_t> render(const Picture& picture, int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, size / 32.0, size / 32.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  picture.paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<std::uint32_t> pixels;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < size; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      auto channel = [&](int shift) {
        const std::uint32_t c = (p >> shift) & 0xFF;
        return a == 0 ? 0u : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
      };
      pixels.push_back(a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0));
    }
  }
  cairo_surface_destroy(surface);
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  std::string out;
  out += "// Generated by rom_icon_painter; do not edit.\n";
  out += "#include \"rom/icons/icon_data.h\"\n\nnamespace kp::rom {\n\nnamespace {\n\n";
  std::string table = "constexpr PaintedIcon kIcons[] = {\n";
  for (const Picture& picture : pictures()) {
    const std::string base = std::string("k_") + picture.name;
    for (int size : {16, 32}) {
      const auto pixels = render(picture, size);
      out += "constexpr std::uint32_t " + base + "_" + std::to_string(size) + "[] = {";
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s0x%08x,", i % 8 == 0 ? "\n    " : " ", pixels[i]);
        out += buf;
      }
      out += "\n};\n";
    }
    out += "constexpr IconImage " + base + "[] = {{16, " + base + "_16}, {32, " + base + "_32}};\n\n";
    table += "    {\"" + std::string(picture.name) + "\", " + base + "},\n";
  }
  table += "};\n";
  out += table;
  out += "\n}  // namespace\n\nstd::span<const PaintedIcon> painted_icons() { return kIcons; }\n\n}  // namespace kp::rom\n";
  std::ofstream file(argv[1], std::ios::binary);
  file << out;
  if (!file) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
