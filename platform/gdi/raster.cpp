/*
 * Writes straight into a surface's rows: solid fills, block transfers with raster operations,
 * one-pixel lines and dotted frames. Drawing starts with a flush, so that cairo's pending output
 * is in memory, and ends with mark_dirty, so that cairo notices the change. Fills and transfers
 * walk the overlap of their target with each clip rectangle and rely on the clip lying within the
 * surface; lines and frames test pixel by pixel against both.
 */
#include "gdi/raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kp::gdi::raster {

namespace {

bool in_clip(const Clip& clip, int x, int y) {
  for (const RECT& r : clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Bit i of the code is the result for one combination of inputs, with i = 4 * pattern + 2 * source
// + destination. The loop ORs together the combinations whose bit is set, for all 24 colour bits
// at once. Code 0x5A has bits 1, 3, 4 and 6, which comes to pattern XOR destination. The alpha is
// forced to opaque because inverting operations would garble it.
std::uint32_t apply_rop(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t out = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return 0xFF000000u | (out & 0x00FFFFFFu);
}

// Normalises a possibly negative extent; returns whether it was mirrored. A
// negative extent runs from the origin pixel itself to the left (or up).
bool normalise(int& origin, int& extent) {
  if (extent >= 0) return false;
  // Origin 10 with extent -3 becomes origin 8 with extent 3, covering pixels 8, 9 and 10.
  origin += extent + 1;
  extent = -extent;
  return true;
}

}  // namespace

// Rectangles that do not meet give an inverted result, so callers test it with empty() before
// using it.
RECT intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

void fill(Surface& dst, const Clip& clip, const RECT& r, std::uint32_t pixel) {
  dst.flush();
  for (const RECT& c : clip) {
    const RECT part = intersect(r, c);
    if (empty(part)) continue;
    // One row filled, the others copied from it: a copy goes a vector at a time.
    std::uint32_t* first = dst.row(part.top) + part.left;
    const std::size_t width = static_cast<std::size_t>(part.right - part.left);
    std::fill(first, first + width, pixel);
    for (LONG y = part.top + 1; y < part.bottom; ++y) std::memcpy(dst.row(y) + part.left, first, width * sizeof *first);
  }
  dst.mark_dirty();
}

bool uses_source(DWORD rop) {
  const std::uint8_t c = (rop >> 16) & 0xFF;
  // Bits 2, 3, 6 and 7 are the results with the source bit set; the shift lines them up with their
  // partners 0, 1, 4 and 5. Any differing pair means the source matters: 0xCC gives 0x33 against
  // 0, while 0xF0 gives 0x30 on both sides.
  return ((c >> 2) & 0x33) != (c & 0x33);
}

bool uses_pattern(DWORD rop) {
  const std::uint8_t c = (rop >> 16) & 0xFF;
  // The high nibble holds the results with the pattern bit set, so 0xF0 depends on the pattern and
  // 0xCC does not.
  return ((c >> 4) & 0x0F) != (c & 0x0F);
}

void blit(Surface& dst, const Clip& clip, int x, int y, int width, int height, const Source* src,
          std::uint32_t pattern, DWORD rop) {
  const std::uint8_t code = (rop >> 16) & 0xFF;
  // Copying within one surface (scrolling) reads from a snapshot.
  std::unique_ptr<Surface> snapshot;
  Source from_snapshot;
  if (src && src->surface == &dst) {
    dst.flush();
    // Without a copy, a scroll could read rows that the loop below has already overwritten. The
    // snapshot is declared outside this block because src points to it until the end.
    snapshot = std::make_unique<Surface>(dst.width(), dst.height());
    for (int r = 0; r < dst.height(); ++r)
      std::memcpy(snapshot->row(r), dst.row(r), static_cast<std::size_t>(dst.width()) * 4);
    snapshot->mark_dirty();
    from_snapshot = *src;
    from_snapshot.surface = snapshot.get();
    src = &from_snapshot;
  }
  const bool flip_x = normalise(x, width);
  const bool flip_y = normalise(y, height);
  if (width == 0 || height == 0) return;
  int sx = 0, sy = 0, sw = width, sh = height;
  bool src_flip_x = false, src_flip_y = false;
  if (src && src->surface) {
    sx = src->x;
    sy = src->y;
    sw = src->width;
    sh = src->height;
    src_flip_x = normalise(sx, sw);
    src_flip_y = normalise(sy, sh);
    if (sw == 0 || sh == 0) return;
    src->surface->flush();
  } else {
    src = nullptr;
  }
  // Mirroring on both sides cancels out.
  const bool mirror_x = flip_x != src_flip_x;
  const bool mirror_y = flip_y != src_flip_y;
  const bool plain_copy = src && code == 0xCC && !src->map_monochrome && sw == width && sh == height &&
                          !mirror_x && !mirror_y;
  const RECT target{x, y, x + width, y + height};
  dst.flush();
  // Clip rectangles must not overlap: an operation that reads the destination would be applied
  // twice where they did.
  for (const RECT& c : clip) {
    const RECT part = intersect(target, c);
    if (empty(part)) continue;
    for (LONG ty = part.top; ty < part.bottom; ++ty) {
      std::uint32_t* drow = dst.row(ty);
      const std::uint32_t* srow = nullptr;
      if (src) {
        int k = static_cast<int>(ty - y);
        // Samples at the centre of the target pixel, so two source rows stretched to four give 0,
        // 0, 1, 1. The 64-bit product cannot overflow, and k below height keeps the result below
        // sh.
        int i = static_cast<int>((2LL * k + 1) * sh / (2LL * height));
        if (mirror_y) i = sh - 1 - i;
        const int row_index = sy + i;
        if (row_index < 0 || row_index >= src->surface->height()) continue;
        srow = src->surface->row(row_index);
      }
      if (plain_copy) {
        // Same size, no mapping: whole runs of the row at once.
        LONG from = std::max<LONG>(part.left, x - sx);
        LONG to = std::min<LONG>(part.right, x - sx + src->surface->width());
        if (from < to) std::memcpy(drow + from, srow + (sx + (from - x)), static_cast<std::size_t>(to - from) * 4);
        continue;
      }
      for (LONG tx = part.left; tx < part.right; ++tx) {
        std::uint32_t s = 0;
        if (src) {
          const int k = static_cast<int>(tx - x);
          int i = static_cast<int>((2LL * k + 1) * sw / (2LL * width));
          if (mirror_x) i = sw - 1 - i;
          const int column = sx + i;
          if (column < 0 || column >= src->surface->width()) continue;
          s = srow[column];
          if (src->map_monochrome) s = (s & 0x00FFFFFFu) == 0 ? src->foreground : src->background;
        }
        // A straight copy keeps the source's alpha, clear pixels included; the other operations
        // leave an opaque pixel.
        if (code == 0xCC) {
          drow[tx] = s;
        } else {
          drow[tx] = apply_rop(code, pattern, s, drow[tx]);
        }
      }
    }
  }
  dst.mark_dirty();
}

void line(Surface& dst, const Clip& clip, int x0, int y0, int x1, int y1, std::uint32_t pixel, bool dashed) {
  // Bresenham's algorithm for all directions, with dy kept negative so that one error term serves
  // both axes. The loop stops on reaching the end point, which is why that point stays undrawn and
  // a line of zero length draws nothing.
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int step = 0;
  dst.flush();
  while (x0 != x1 || y0 != y1) {
    // Dashes of 6 pixels with gaps of 2.
    const bool on = !dashed || (step % 8) < 6;
    if (on && x0 >= 0 && y0 >= 0 && x0 < dst.width() && y0 < dst.height() && in_clip(clip, x0, y0))
      dst.row(y0)[x0] = pixel;
    // Counts clipped pixels too, so the dashes do not shift with the clip.
    ++step;
    // Both tests use the same e2, so one step may move diagonally.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  dst.mark_dirty();
}

void dotted_frame_xor(Surface& dst, const Clip& clip, const RECT& r) {
  if (empty(r)) return;
  dst.flush();
  // Only the colour bits are flipped, so a second call with the same rectangle and clip restores
  // the picture.
  auto flip = [&](LONG x, LONG y) {
    if (x >= 0 && y >= 0 && x < dst.width() && y < dst.height() && in_clip(clip, static_cast<int>(x), static_cast<int>(y)))
      dst.row(y)[x] ^= 0x00FFFFFFu;
  };
  // Only the part on the surface is walked; the dots keep their phase.
  const LONG x_from = std::max<LONG>(r.left, 0), x_to = std::min<LONG>(r.right, dst.width());
  // The corner rows belong to the horizontal edges; walking them again here would flip the corners
  // back.
  const LONG y_from = std::max<LONG>(r.top + 1, 0), y_to = std::min<LONG>(r.bottom - 1, dst.height());
  for (LONG x = x_from; x < x_to; ++x) {
    // The phase counts from r.left, not from the visible start: with r.left = -3 the first visible
    // dot is at 1.
    if (((x - r.left) & 1) == 0) {
      flip(x, r.top);
      // In a frame one pixel high both edges are the same row, and a second flip would undo the
      // first.
      if (r.bottom - 1 != r.top) flip(x, r.bottom - 1);
    }
  }
  for (LONG y = y_from; y < y_to; ++y) {
    if (((y - r.top) & 1) == 0) {
      flip(r.left, y);
      if (r.right - 1 != r.left) flip(r.right - 1, y);
    }
  }
  dst.mark_dirty();
}

}  // namespace kp::gdi::raster
