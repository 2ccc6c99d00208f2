// A solid or hollow brush.
#pragma once

#include "ce/gdi.h"
#include "gdi/gdi_object.h"

namespace kp::gdi {

// Keeps a style and a colour, set through solid() or hollow() because the constructor is private,
// and hands both back as a LOGBRUSH.
class Brush : public GdiObject {
 public:
  // The top byte is dropped, so 0x01FF8000 is kept as 0x00FF8000.
  static Brush solid(COLORREF color) { return Brush(BS_SOLID, color & 0x00FFFFFFu); }
  static Brush hollow() { return Brush(BS_NULL, 0); }

  ObjectKind kind() const override { return ObjectKind::Brush; }
  bool hollow_style() const { return style_ == BS_NULL; }
  COLORREF color() const { return color_; }
  LOGBRUSH logbrush() const { return LOGBRUSH{style_, color_, 0}; }

 private:
  Brush(UINT style, COLORREF color) : style_(style), color_(color) {}
  UINT style_;
  COLORREF color_;
};

}  // namespace kp::gdi
