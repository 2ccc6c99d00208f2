// Pixel work that cairo does not do the way GDI does: exact rectangle fills,
// raster operations of block transfers, and one-pixel lines. Rectangles are
// in target pixels; `clip` is the DC's clip.
#pragma once

#include <cstdint>
#include <vector>

#include "ce/gdi.h"
#include "gdi/surface.h"

namespace kp::gdi::raster {

using Clip = std::vector<RECT>;

RECT intersect(const RECT& a, const RECT& b);
bool empty(const RECT& r);

// Fills with a premultiplied pixel value.
void fill(Surface& dst, const Clip& clip, const RECT& r, std::uint32_t pixel);

struct Source {
  const Surface* surface = nullptr;
  // Source rectangle; width or height may be negative (mirrored: from the
  // origin pixel towards smaller coordinates), and it may
  // differ in size from the destination (nearest-neighbour scaling).
  int x = 0, y = 0, width = 0, height = 0;
  // A monochrome source: black becomes `foreground`, white `background`
  // (premultiplied), as when a mask goes into a colour DC.
  bool map_monochrome = false;
  std::uint32_t foreground = 0, background = 0;
};

// Applies a ternary raster operation (pattern, source, destination) to the
// destination rectangle; width or height may be negative (mirrored).
// `pattern` is the brush's premultiplied colour. Source pixels outside the
// source surface leave the destination as it was.
void blit(Surface& dst, const Clip& clip, int x, int y, int width, int height, const Source* src,
          std::uint32_t pattern, DWORD rop);

// Whether the operation reads the source / the pattern.
bool uses_source(DWORD rop);
bool uses_pattern(DWORD rop);

// A one-pixel line from (x0, y0) to (x1, y1), the last point excluded; a dash
// pattern when `dashed`.
void line(Surface& dst, const Clip& clip, int x0, int y0, int x1, int y1, std::uint32_t pixel, bool dashed);

// Inverts every second pixel of the rectangle's frame (a focus rectangle).
void dotted_frame_xor(Surface& dst, const Clip& clip, const RECT& r);

}  // namespace kp::gdi::raster
