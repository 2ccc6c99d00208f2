// A device context: where drawing goes (a window's surface or a memory
// bitmap), its logical origin and clip, the selected objects and the text
// and background attributes. Logical coordinates are target pixels minus
// the origin.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "ce/gdi.h"
#include "gdi/bitmap.h"
#include "gdi/brush.h"
#include "gdi/font.h"
#include "gdi/gdi_object.h"
#include "gdi/pen.h"
#include "gdi/region.h"
#include "gdi/surface.h"
#include "gdi/text_watch.h"

namespace kp::gdi {

class DeviceContext : public GdiObject {
 public:
  // `clip` is in target pixels. A memory DC draws into its selected bitmap.
  DeviceContext(std::shared_ptr<Surface> target, POINT origin, Region clip, bool memory);
  ~DeviceContext() override;
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  ObjectKind kind() const override { return ObjectKind::Dc; }
  bool memory() const { return memory_; }

  template <class T>
  struct Slot {
    void* handle = nullptr;
    std::shared_ptr<T> object;
  };
  Slot<Brush> brush;
  Slot<Pen> pen;
  Slot<Font> font;
  Slot<Bitmap> bitmap;  // memory DCs only

  COLORREF text_color = 0x000000;
  COLORREF bk_color = 0xFFFFFF;
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int poly_fill_mode = ALTERNATE;
  POINT position{0, 0};

  // The window a window DC draws for and its area in target pixels; texts
  // drawn through the DC are reported against that area.
  void set_window(HWND window, const RECT& area) {
    window_ = window;
    window_area_ = area;
  }
  HWND window() const { return window_; }
  const RECT& window_area() const { return window_area_; }

  Surface& target() const { return *target_; }
  POINT origin() const { return origin_; }
  // A memory DC's new bitmap: the whole bitmap is the clip.
  void select_bitmap(void* handle, std::shared_ptr<Bitmap> bitmap);

  // The rectangles (target pixels) that drawing may touch.
  const std::vector<RECT>& clip_rects();
  // The program's own clip in logical coordinates, if any.
  const std::optional<Region>& user_clip() const { return user_clip_; }
  void set_user_clip(std::optional<Region> clip);
  // The clip as a logical region (what GetClipBox and IntersectClipRect see).
  Region logical_clip();

  // A cairo context over the target in logical coordinates, clipped. Callers
  // wrap their changes in cairo_save / cairo_restore.
  cairo_t* cairo();

  RECT to_target(const RECT& logical) const {
    return RECT{logical.left + origin_.x, logical.top + origin_.y, logical.right + origin_.x,
                logical.bottom + origin_.y};
  }

 private:
  void sync();

  std::shared_ptr<Surface> target_;
  POINT origin_;
  Region base_clip_;  // target pixels: what the window manager allows
  bool memory_;
  std::optional<Region> user_clip_;
  HWND window_ = nullptr;
  RECT window_area_{};

  std::vector<RECT> clip_rects_;
  bool clip_valid_ = false;
  std::uint64_t synced_revision_ = 0;
  const Surface* synced_target_ = nullptr;
  cairo_t* cr_ = nullptr;
  bool cr_clip_valid_ = false;
};

}  // namespace kp::gdi
