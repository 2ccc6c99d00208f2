// A region: a set of rectangles, over cairo's region arithmetic.
#pragma once

#include <cairo.h>

#include <vector>

#include "ce/gdi.h"
#include "gdi/gdi_object.h"

namespace kp::gdi {

class Region : public GdiObject {
 public:
  Region();
  explicit Region(const RECT& rect);
  Region(const Region& other);
  Region& operator=(const Region& other);
  ~Region() override;

  ObjectKind kind() const override { return ObjectKind::Region; }

  void set_rect(const RECT& rect);
  // The region's complexity after combining: NULLREGION, SIMPLEREGION, COMPLEXREGION.
  int combine(const Region& a, const Region* b, int mode);
  void intersect(const RECT& rect);
  void subtract(const RECT& rect);
  void offset(int dx, int dy);
  bool contains(int x, int y) const;
  RECT box() const;
  int complexity() const;
  std::vector<RECT> rects() const;
  cairo_region_t* cairo() const { return region_; }

 private:
  cairo_region_t* region_;
};

}  // namespace kp::gdi
