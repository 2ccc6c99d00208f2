// Regions and the clip of a DC.
#include <algorithm>
#include <optional>
#include <utility>

#include "gdi/api_support.h"

using namespace kp::gdi;
using namespace kp::gdi::api;

namespace {

// Creates, combines and queries regions, and edits the clip of a DC with them. Region calls
// resolve a handle through the room's table and change the object in place, so the handle stays
// valid. Clip calls build a region, store it as the DC's user clip and then report the complexity
// of the logical clip, which is what drawing is left with. ERROR is the common answer to a bad
// handle.
std::shared_ptr<Region> region_of(HRGN handle) {
  auto r = room().objects().get_as<Region>(handle);
  if (!r) kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
  return r;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Either corner may come first.
  const RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return static_cast<HRGN>(room().add(std::make_shared<Region>(r)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// `src2` is looked up only when the mode needs it, so RGN_COPY accepts a null one. The range test
// relies on the modes being consecutive from RGN_AND to RGN_COPY.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  auto d = region_of(dest);
  auto a = region_of(src1);
  if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  std::shared_ptr<Region> b;
  if (mode != RGN_COPY) {
    b = region_of(src2);
    if (!b) return ERROR;
  }
  // Copies first: dest may be one of the sources.
  const Region first(*a);
  const std::optional<Region> second = b ? std::optional<Region>(*b) : std::nullopt;
  return d->combine(first, second ? &*second : nullptr, mode);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  auto r = region_of(rgn);
  if (!r) return FALSE;
  // Sorts the corners as CreateRectRgn does: 10, 0, 2, 5 becomes 2, 0, 10, 5.
  r->set_rect(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return TRUE;
}

int GetRgnBox(HRGN rgn, RECT* rect) {
  auto r = region_of(rgn);
  if (!r || !rect) return ERROR;
  *rect = r->box();
  return r->complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  auto r = region_of(rgn);
  // A bad handle also gives FALSE; only the last error tells it from a point outside.
  return r && r->contains(x, y) ? TRUE : FALSE;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  auto r = region_of(rgn);
  if (!r) return ERROR;
  r->offset(dx, dy);
  return r->complexity();
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
  auto dc = dc_of(hdc);
  if (!dc) return ERROR;
  if (!rgn) {
    // A null region removes the user clip instead of making an empty one.
    dc->set_user_clip(std::nullopt);
    return dc->logical_clip().complexity();
  }
  auto r = region_of(rgn);
  if (!r) return ERROR;
  dc->set_user_clip(*r);  // a copy: the program keeps its region
  return dc->logical_clip().complexity();
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = dc_of(hdc);
  if (!dc) return ERROR;
  // With no user clip set yet, the current logical clip is the starting area, so the result can
  // only shrink.
  Region clip = dc->user_clip() ? *dc->user_clip() : dc->logical_clip();
  clip.intersect(RECT{left, top, right, bottom});
  dc->set_user_clip(clip);
  return dc->logical_clip().complexity();
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = dc_of(hdc);
  if (!dc) return ERROR;
  // Subtraction needs an area to cut from, so without a user clip the logical clip serves as one.
  Region clip = dc->user_clip() ? *dc->user_clip() : dc->logical_clip();
  clip.subtract(RECT{left, top, right, bottom});
  dc->set_user_clip(clip);
  return dc->logical_clip().complexity();
}

int GetClipBox(HDC hdc, RECT* rect) {
  auto dc = dc_of(hdc);
  if (!dc || !rect) return ERROR;
  const Region clip = dc->logical_clip();
  *rect = clip.box();
  return clip.complexity();
}
