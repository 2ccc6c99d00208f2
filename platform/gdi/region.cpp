/*
 * Holds a cairo region that belongs to one Region alone: copying duplicates it and the destructor
 * frees it. RECTs with exclusive right and bottom edges are turned into origin and size on the way
 * in and back again on the way out. set_rect, combine and assignment replace the cairo region, so
 * a pointer taken from cairo() must not be kept across them.
 */
#include "gdi/region.h"

#include <algorithm>

namespace kp::gdi {

namespace {
cairo_rectangle_int_t to_cairo(const RECT& r) {
  // An inverted rectangle is empty, as in every region call.
  const int w = std::max<LONG>(0, r.right - r.left);
  const int h = std::max<LONG>(0, r.bottom - r.top);
  return cairo_rectangle_int_t{r.left, r.top, w, h};
}
}  // namespace

Region::Region() : region_(cairo_region_create()) {}

Region::Region(const RECT& rect) {
  const auto r = to_cairo(rect);
  region_ = cairo_region_create_rectangle(&r);
}

Region::Region(const Region& other) : GdiObject(), region_(cairo_region_copy(other.region_)) {}

Region& Region::operator=(const Region& other) {
  // Assigning a region to itself would otherwise free it before copying from it.
  if (this != &other) {
    cairo_region_destroy(region_);
    region_ = cairo_region_copy(other.region_);
  }
  return *this;
}

Region::~Region() { cairo_region_destroy(region_); }

void Region::set_rect(const RECT& rect) {
  cairo_region_destroy(region_);
  const auto r = to_cairo(rect);
  region_ = cairo_region_create_rectangle(&r);
}

int Region::combine(const Region& a, const Region* b, int mode) {
  // Working on a copy and freeing the old region last lets a or b be this very region. A null b,
  // or a mode not listed, leaves a plain copy of a.
  cairo_region_t* result = cairo_region_copy(a.region_);
  if (mode != RGN_COPY && b) {
    switch (mode) {
      case RGN_AND: cairo_region_intersect(result, b->region_); break;
      case RGN_OR: cairo_region_union(result, b->region_); break;
      case RGN_XOR: cairo_region_xor(result, b->region_); break;
      case RGN_DIFF: cairo_region_subtract(result, b->region_); break;
      default: break;
    }
  }
  cairo_region_destroy(region_);
  region_ = result;
  return complexity();
}

void Region::intersect(const RECT& rect) {
  const auto r = to_cairo(rect);
  cairo_region_intersect_rectangle(region_, &r);
}

void Region::subtract(const RECT& rect) {
  const auto r = to_cairo(rect);
  cairo_region_subtract_rectangle(region_, &r);
}

void Region::offset(int dx, int dy) { cairo_region_translate(region_, dx, dy); }

bool Region::contains(int x, int y) const { return cairo_region_contains_point(region_, x, y) != 0; }

RECT Region::box() const {
  if (cairo_region_is_empty(region_)) return RECT{0, 0, 0, 0};
  cairo_rectangle_int_t e;
  cairo_region_get_extents(region_, &e);
  return RECT{e.x, e.y, e.x + e.width, e.y + e.height};
}

int Region::complexity() const {
  const int n = cairo_region_num_rectangles(region_);
  // Two separate rectangles already count as complex, and so does an L shape, which takes two
  // rectangles to describe.
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Cairo keeps a region as rectangles that do not overlap, so a caller walking the list meets each
// pixel once.
std::vector<RECT> Region::rects() const {
  const int n = cairo_region_num_rectangles(region_);
  std::vector<RECT> out;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region_, i, &r);
    out.push_back(RECT{r.x, r.y, r.x + r.width, r.y + r.height});
  }
  return out;
}

}  // namespace kp::gdi
