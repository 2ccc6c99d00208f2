// Rectangle helpers.
#include "user/rect_math.h"

namespace geom = kp::user::geom;

// Works on rectangles the caller owns, with no window or shared state involved. Null pointers are
// refused before anything is read or written, and the geometry shared with the window code is left
// to the `geom` helpers.
BOOL SetRect(RECT* lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  *lprc = {xLeft, yTop, xRight, yBottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* lprc) {
  if (!lprc) return FALSE;
  *lprc = {0, 0, 0, 0};
  return TRUE;
}

BOOL CopyRect(RECT* lprcDst, const RECT* lprcSrc) {
  if (!lprcDst || !lprcSrc) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

// Positive amounts grow the rectangle on both sides and negative ones shrink it: {10, 10, 20, 20}
// with 2 and 3 becomes {8, 7, 22, 23}.
BOOL InflateRect(RECT* lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  *lprc = {lprc->left - dx, lprc->top - dy, lprc->right + dx, lprc->bottom + dy};
  return TRUE;
}

BOOL OffsetRect(RECT* lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  *lprc = geom::offset(*lprc, dx, dy);
  return TRUE;
}

BOOL IntersectRect(RECT* lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  *lprcDst = geom::intersect(*lprcSrc1, *lprcSrc2);
  // The destination is written even when the two do not overlap; the result tells whether anything
  // is left.
  return geom::empty(*lprcDst) ? FALSE : TRUE;
}

BOOL UnionRect(RECT* lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  *lprcDst = geom::unite(*lprcSrc1, *lprcSrc2);
  // An empty union is stored as all zeros, so the caller never sees leftover coordinates.
  if (geom::empty(*lprcDst)) *lprcDst = {0, 0, 0, 0};
  return geom::empty(*lprcDst) ? FALSE : TRUE;
}

// A null pointer counts as empty.
BOOL IsRectEmpty(const RECT* lprc) { return !lprc || geom::empty(*lprc) ? TRUE : FALSE; }

BOOL PtInRect(const RECT* lprc, POINT pt) { return lprc && geom::contains(*lprc, pt) ? TRUE : FALSE; }

BOOL EqualRect(const RECT* lprc1, const RECT* lprc2) {
  return lprc1 && lprc2 && geom::same(*lprc1, *lprc2) ? TRUE : FALSE;
}
