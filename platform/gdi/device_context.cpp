/*
 * Turns a target surface, an origin and two clips into a cairo context that takes logical
 * coordinates. Changing the bitmap or the user clip only clears a flag; sync() rebuilds the clip
 * rectangles at the next request, and cairo() then loads them into its context. The surface's
 * revision is compared there too, so a changed surface is picked up without a call from outside.
 */
#include "gdi/device_context.h"

#include <algorithm>

namespace kp::gdi {

DeviceContext::DeviceContext(std::shared_ptr<Surface> target, POINT origin, Region clip, bool memory)
    : target_(std::move(target)), origin_(origin), base_clip_(std::move(clip)), memory_(memory) {}

DeviceContext::~DeviceContext() {
  if (bitmap.object && bitmap.object->selected_into == this) bitmap.object->selected_into = nullptr;
  if (cr_) cairo_destroy(cr_);
}

void DeviceContext::select_bitmap(void* handle, std::shared_ptr<Bitmap> bm) {
  // Cleared only while it still names this DC, so that another DC's claim on the bitmap survives.
  if (bitmap.object && bitmap.object->selected_into == this) bitmap.object->selected_into = nullptr;
  target_ = bm->surface();
  base_clip_.set_rect(RECT{0, 0, bm->width(), bm->height()});
  bitmap.handle = handle;
  bitmap.object = std::move(bm);
  clip_valid_ = false;
}

void DeviceContext::set_user_clip(std::optional<Region> clip) {
  user_clip_ = std::move(clip);
  clip_valid_ = false;
}

void DeviceContext::sync() {
  if (synced_target_ != target_.get() || synced_revision_ != target_->revision()) {
    if (cr_) cairo_destroy(cr_);
    cr_ = nullptr;
    synced_target_ = target_.get();
    synced_revision_ = target_->revision();
    clip_valid_ = false;
  }
  if (!clip_valid_) {
    Region clip(base_clip_);
    clip.intersect(RECT{0, 0, target_->width(), target_->height()});
    if (user_clip_) {
      Region user(*user_clip_);
      // The user clip is logical and the base clip is in target pixels: with an origin of x = 10,
      // a left edge of 5 becomes 15.
      user.offset(origin_.x, origin_.y);
      clip.combine(clip, &user, RGN_AND);
    }
    clip_rects_ = clip.rects();
    clip_valid_ = true;
    cr_clip_valid_ = false;
  }
}

const std::vector<RECT>& DeviceContext::clip_rects() {
  sync();
  return clip_rects_;
}

Region DeviceContext::logical_clip() {
  Region r;
  for (const RECT& c : clip_rects()) {
    Region piece(c);
    r.combine(r, &piece, RGN_OR);
  }
  r.offset(-origin_.x, -origin_.y);
  return r;
}

cairo_t* DeviceContext::cairo() {
  sync();
  if (!cr_) {
    cr_ = cairo_create(target_->cairo());
    cr_clip_valid_ = false;
  }
  if (!cr_clip_valid_) {
    // The rectangles are target pixels, so the earlier translation must go first; the clip is
    // reset because cairo_clip can only narrow it.
    cairo_identity_matrix(cr_);
    cairo_reset_clip(cr_);
    cairo_new_path(cr_);
    for (const RECT& r : clip_rects_) cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr_);  // no rectangles: nothing may be drawn
    cairo_translate(cr_, origin_.x, origin_.y);
    cr_clip_valid_ = true;
  }
  return cr_;
}

}  // namespace kp::gdi
