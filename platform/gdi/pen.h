// A cosmetic or wide pen: solid, dashed or null.
#pragma once

#include <algorithm>

#include "ce/gdi.h"
#include "gdi/gdi_object.h"

namespace kp::gdi {

class Pen : public GdiObject {
 public:
  Pen(int style, int width, COLORREF color)
      : style_(style), width_(std::clamp(width, 0, 1000)), color_(color & 0x00FFFFFFu) {}

  ObjectKind kind() const override { return ObjectKind::Pen; }
  bool null_style() const { return style_ == PS_NULL; }
  bool dashed() const { return style_ == PS_DASH; }
  // Width 0 draws one pixel wide, like 1.
  int pixel_width() const { return std::max(1, width_); }
  COLORREF color() const { return color_; }
  LOGPEN logpen() const { return LOGPEN{static_cast<UINT>(style_), POINT{width_, 0}, color_}; }

 private:
  int style_;
  int width_;
  COLORREF color_;
};

}  // namespace kp::gdi
