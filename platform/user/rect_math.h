// Rectangle arithmetic on the device's RECT (right and bottom exclusive).
#pragma once

#include <algorithm>

#include "ce/types.h"

namespace kp::user::geom {

inline int width(const RECT& r) { return r.right - r.left; }
inline int height(const RECT& r) { return r.bottom - r.top; }
// An inverted rectangle counts as empty too, so callers need not rule out negative extents first.
inline bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
inline bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline RECT offset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
inline RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Disjoint inputs come out inverted: spans 0..10 and 20..30 give left 20, right 10. Returning
  // all zeros keeps width() at 0 instead of -10.
  return empty(r) ? RECT{0, 0, 0, 0} : r;
}
// The bounding rectangle; an empty side does not count.
inline RECT unite(const RECT& a, const RECT& b) {
  if (empty(a)) return b;
  if (empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
// Rectangles that merely touch do not overlap: one ending at right 10 and one starting at left 10
// share an empty strip.
inline bool overlaps(const RECT& a, const RECT& b) { return !empty(intersect(a, b)); }

}  // namespace kp::user::geom
