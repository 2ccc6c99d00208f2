/*
 * Draws and runs a column header over an ordered list of items, placed side by side from x = 0 by
 * summing their widths. Messages first pass through common_message; what is left is dispatched to
 * editing, hit testing, mouse handling or painting. A left press picks an item through the hit
 * test and starts either a divider drag or a button press, and later moves and the release act on
 * that remembered state. Divider drags change widths through the same path as HDM_SETITEMW, so the
 * parent can refuse each step.
 */
#include "controls/listview_header.h"

#include <algorithm>

#include "base/text.h"
#include "controls/commctrl_paint.h"

namespace kp::controls {

namespace {

// Together these bounds keep the running sums of widths well inside an int: 256 items of 32767
// pixels end at 8388352.
constexpr int kMaxItems = 256;
constexpr int kMaxWidth = 32767;

// The signed macros matter while the mouse is captured: a point 5 pixels left of the window must
// arrive as -5, not 65531.
POINT point_of(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

UINT align_of(int fmt) {
  switch (fmt & HDF_JUSTIFYMASK) {
    case HDF_RIGHT: return DT_RIGHT;
    case HDF_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

}  // namespace

const HeaderItem* HeaderControl::item(int index) const {
  return index >= 0 && index < count() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

// An index past the end gives an empty-width rectangle at the right end of the last item; a
// negative one gives it at x = 0.
RECT HeaderControl::item_rect(int index) const {
  const RECT c = client();
  int x = 0;
  for (int i = 0; i < index && i < count(); ++i) x += items_[static_cast<std::size_t>(i)].width;
  const int w = index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)].width : 0;
  return RECT{x, 0, x + w, c.bottom};
}

// Returns the item index, or -1 when the point is on no item; flags may be null. Points above,
// below or left of the client area are sorted out before the widths are walked.
int HeaderControl::hit(POINT p, UINT* flags) const {
  const RECT c = client();
  UINT f = HHT_NOWHERE;
  int found = -1;
  if (p.y < 0) {
    f = HHT_ABOVE;
  } else if (p.y >= c.bottom) {
    f = HHT_BELOW;
  } else if (p.x < 0) {
    f = HHT_TOLEFT;
  } else {
    // The divider belongs to the item on its left, and reaches a few
    // pixels into the item on its right.
    int x = 0;
    // Zero-width items never contain a point, but their divider can still be grabbed. With widths
    // 50, 0 and 60, a point just left of 50 takes the divider of item 0, and one at 50 or just
    // after it takes that of item 1, which lets a collapsed column be pulled open.
    for (int i = 0; i < count() && found < 0; ++i) {
      const int right = x + items_[static_cast<std::size_t>(i)].width;
      if (p.x >= x && p.x < right) {
        if (p.x >= right - kDividerSlop) {
          found = i;
          f = HHT_ONDIVIDER;
        } else if (i > 0 && p.x < x + kDividerSlop) {
          found = i - 1;
          f = HHT_ONDIVIDER;
        } else {
          found = i;
          f = HHT_ONHEADER;
        }
      }
      x = right;
    }
    // Past the last item there is no right neighbour to carry the slop of its divider, so it is
    // tested here.
    if (found < 0 && count() > 0 && p.x >= x) {
      if (p.x < x + kDividerSlop) {
        found = count() - 1;
        f = HHT_ONDIVIDER;
      } else {
        f = HHT_TORIGHT;
      }
    }
  }
  if (flags) *flags = f;
  return found;
}

// Only the fields named in the mask change. The text callback marker is not a real pointer and
// must not be read, so it leaves the text as it was; a null pointer clears it.
void HeaderControl::apply(HeaderItem& it, const HDITEMW& in) const {
  if (in.mask & HDI_WIDTH) it.width = std::clamp(in.cxy, 0, kMaxWidth);
  if (in.mask & HDI_FORMAT) it.fmt = in.fmt;
  if ((in.mask & HDI_TEXT) && in.pszText != LPSTR_TEXTCALLBACKW)
    it.text = in.pszText ? std::u16string(text::view(in.pszText)) : std::u16string();
  if (in.mask & HDI_IMAGE) it.image = in.iImage;
  if (in.mask & HDI_BITMAP) it.bitmap = in.hbm;
  if (in.mask & HDI_LPARAM) it.param = in.lParam;
}

LRESULT HeaderControl::insert(int index, const HDITEMW* in) {
  if (!in || count() >= kMaxItems) return -1;
  // Out-of-range positions are accepted: with 3 items, 99 appends at 3 and -5 inserts at 0. The
  // index actually used is returned.
  index = std::clamp(index, 0, count());
  HeaderItem it;
  apply(it, *in);
  items_.insert(items_.begin() + index, std::move(it));
  invalidate();
  return index;
}

LRESULT HeaderControl::remove(int index) {
  if (index < 0 || index >= count()) return FALSE;
  items_.erase(items_.begin() + index);
  invalidate();
  return TRUE;
}

LRESULT HeaderControl::get(int index, HDITEMW* out) const {
  const HeaderItem* it = item(index);
  if (!it || !out) return FALSE;
  if (out->mask & HDI_WIDTH) out->cxy = it->width;
  if (out->mask & HDI_FORMAT) out->fmt = it->fmt;
  if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0)
    text::copy_to(out->pszText, static_cast<std::size_t>(out->cchTextMax), it->text);
  if (out->mask & HDI_IMAGE) out->iImage = it->image;
  if (out->mask & HDI_BITMAP) out->hbm = it->bitmap;
  if (out->mask & HDI_LPARAM) out->lParam = it->param;
  if (out->mask & HDI_ORDER) out->iOrder = index;
  return TRUE;
}

// Asks the parent before a change; a nonzero answer refuses it. The parent gets a copy of the
// structure, so fields it overwrites there do not reach the item.
bool HeaderControl::changing(int index, const HDITEMW& in) {
  HDITEMW copy = in;
  NMHEADERW nm{};
  nm.iItem = index;
  nm.pitem = &copy;
  return notify(HDN_ITEMCHANGINGW, &nm.hdr) == 0;
}

void HeaderControl::changed(int index, const HDITEMW& in) {
  HDITEMW copy = in;
  NMHEADERW nm{};
  nm.iItem = index;
  nm.pitem = &copy;
  notify(HDN_ITEMCHANGEDW, &nm.hdr);
}

LRESULT HeaderControl::set(int index, const HDITEMW* in) {
  if (!in || !item(index)) return FALSE;
  // The index is checked again after the notification, because the parent's handler may have
  // deleted items while it ran.
  if (!changing(index, *in) || !item(index)) return FALSE;
  apply(items_[static_cast<std::size_t>(index)], *in);
  invalidate();
  changed(index, *in);
  return TRUE;
}

void HeaderControl::on_button_down(POINT p) {
  UINT flags = 0;
  const int i = hit(p, &flags);
  if (i < 0) return;
  SetCapture(hwnd_);
  drag_item_ = i;
  if (flags == HHT_ONDIVIDER) {
    drag_ = Drag::Track;
    track_start_x_ = p.x;
    track_start_width_ = items_[static_cast<std::size_t>(i)].width;
    NMHEADERW nm{};
    nm.iItem = i;
    if (notify(HDN_BEGINTRACKW, &nm.hdr) != 0) {
      // The parent keeps the width as it is.
      drag_ = Drag::None;
      ReleaseCapture();
    }
    return;
  }
  // Without HDS_BUTTONS no press is recorded, so the release sends no HDN_ITEMCLICKW; dividers
  // work either way.
  if (!(style() & HDS_BUTTONS)) {
    drag_ = Drag::None;
    ReleaseCapture();
    return;
  }
  drag_ = Drag::Press;
  drag_inside_ = true;
  invalidate();
}

void HeaderControl::on_mouse_move(POINT p) {
  if (drag_ == Drag::Press) {
    UINT flags = 0;
    const bool inside = hit(p, &flags) == drag_item_ && flags == HHT_ONHEADER;
    if (inside != drag_inside_) {
      drag_inside_ = inside;
      invalidate();
    }
  } else if (drag_ == Drag::Track && item(drag_item_)) {
    HDITEMW in{};
    in.mask = HDI_WIDTH;
    // Measured from the start of the drag, so refused or skipped steps add no drift. A width of 80
    // grabbed at x = 100 becomes 110 at x = 130, and 0 at x = 10, where the sum would be -10.
    in.cxy = std::max(0, track_start_width_ + static_cast<int>(p.x) - track_start_x_);
    if (in.cxy != items_[static_cast<std::size_t>(drag_item_)].width) set(drag_item_, &in);
  }
}

void HeaderControl::on_button_up(POINT p) {
  // The state is copied and reset first: releasing the capture re-enters on_message, and the
  // parent's notification handlers then find the drag already over.
  const Drag was = drag_;
  const int i = drag_item_;
  drag_ = Drag::None;
  drag_item_ = -1;
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (was == Drag::Press) {
    invalidate();
    UINT flags = 0;
    // A click counts only if the button comes up on the same item and off its dividers.
    if (hit(p, &flags) == i && flags == HHT_ONHEADER) {
      NMHEADERW nm{};
      nm.iItem = i;
      nm.iButton = 0;
      notify(HDN_ITEMCLICKW, &nm.hdr);
    }
  } else if (was == Drag::Track) {
    NMHEADERW nm{};
    nm.iItem = i;
    notify(HDN_ENDTRACKW, &nm.hdr);
  }
}

void HeaderControl::paint_item(HDC dc, int index, const RECT& r) const {
  const HeaderItem& it = items_[static_cast<std::size_t>(index)];
  const bool pressed = drag_ == Drag::Press && drag_item_ == index && drag_inside_;
  paint::fill(dc, r, paint::sys(COLOR_BTNFACE));
  paint::frame3d(dc, r, pressed);
  RECT inner{r.left + kTextMargin, r.top + 1, r.right - kTextMargin, r.bottom - 1};
  if (pressed) OffsetRect(&inner, 1, 1);

  // An image (or bitmap) on the left of the text, or on its right with
  // HDF_BITMAP_ON_RIGHT.
  int image_w = 0, image_h = 0;
  const bool with_image = (it.fmt & HDF_IMAGE) && images_ && it.image >= 0 &&
                          it.image < ImageList_GetImageCount(images_) &&
                          ImageList_GetIconSize(images_, &image_w, &image_h);
  BITMAP bm{};
  // The bitmap is a fallback, used only when no image can be drawn from the list. GetObjectW
  // supplies its size and also rejects a handle that is not a bitmap.
  const bool with_bitmap = !with_image && (it.fmt & HDF_BITMAP) && it.bitmap &&
                           GetObjectW(it.bitmap, sizeof(bm), &bm) == sizeof(bm);
  if (with_bitmap) {
    image_w = static_cast<int>(bm.bmWidth);
    image_h = static_cast<int>(bm.bmHeight);
  }
  if (with_image || with_bitmap) {
    const bool right = (it.fmt & HDF_BITMAP_ON_RIGHT) != 0;
    const int avail = static_cast<int>(inner.right - inner.left);
    const int w = std::min(image_w, avail);
    const int text_w = (it.fmt & HDF_STRING) || !it.text.empty() ? text_width(it.text) : 0;
    int x = 0;
    if (right) {
      // Right after the text, or at the right edge when the text fills it.
      x = std::min<int>(inner.left + text_w + kTextMargin, inner.right - w);
      inner.right = x - kTextMargin / 2;
    } else {
      x = inner.left;
      inner.left += w + kTextMargin / 2;
    }
    const int y = (r.top + r.bottom - image_h) / 2;
    // In a column narrower than its margins the available width is zero or negative, and nothing
    // is drawn.
    if (w > 0) {
      if (with_image) {
        ImageList_DrawEx(images_, it.image, dc, x, y, w, image_h, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
      } else {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, it.bitmap);
        BitBlt(dc, x, y, w, image_h, mem, 0, 0, SRCCOPY);
        // The bitmap must be out of the memory DC before that is deleted, and a bitmap can be
        // selected into only one DC at a time.
        SelectObject(mem, old);
        DeleteDC(mem);
      }
    }
  }
  if (it.fmt & (HDF_SORTUP | HDF_SORTDOWN)) {
    // The arrow takes the right end and the text gives way: with inner.right at 100 it spans 90 to
    // 100 and the text stops at 88.
    const RECT arrow{inner.right - 10, inner.top, inner.right, inner.bottom};
    paint::triangle(dc, arrow, (it.fmt & HDF_SORTUP) != 0, paint::sys(COLOR_BTNSHADOW));
    inner.right -= 12;
  }
  paint::text(dc, inner, it.text, align_of(it.fmt), paint::sys(COLOR_BTNTEXT));
}

void HeaderControl::paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd_, &ps);
  if (!dc) return;
  HGDIOBJ old_font = SelectObject(dc, font());
  const RECT c = client();
  int x = 0;
  for (int i = 0; i < count(); ++i) {
    const int w = items_[static_cast<std::size_t>(i)].width;
    const RECT r{x, 0, x + w, c.bottom};
    if (w > 0 && paint::intersects(r, ps.rcPaint)) paint_item(dc, i, r);
    x += w;
  }
  // The strip after the last item is filled here because WM_ERASEBKGND erases nothing.
  if (x < c.right) paint::fill(dc, {x, 0, c.right, c.bottom}, paint::sys(COLOR_BTNFACE));
  SelectObject(dc, old_font);
  EndPaint(hwnd_, &ps);
}

LRESULT HeaderControl::on_message(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (common_message(msg, wp, lp, result)) return result;
  // Going through intptr_t keeps the sign, so a -1 sent in wp arrives as -1 and the range checks
  // catch it.
  const int index = static_cast<int>(static_cast<std::intptr_t>(wp));
  switch (msg) {
    case HDM_GETITEMCOUNT: return count();
    case HDM_INSERTITEMW: return insert(index, reinterpret_cast<const HDITEMW*>(lp));
    case HDM_DELETEITEM: return remove(index);
    case HDM_GETITEMW: return get(index, reinterpret_cast<HDITEMW*>(lp));
    case HDM_SETITEMW: return set(index, reinterpret_cast<const HDITEMW*>(lp));
    case HDM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r || !item(index)) return FALSE;
      *r = item_rect(index);
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lp);
      if (!info) return -1;
      info->iItem = hit(info->pt, &info->flags);
      return info->iItem;
    }
    case HDM_SETIMAGELIST: {
      HIMAGELIST old = images_;
      // Only the handle is stored; the previous one goes back to the caller and is not destroyed
      // here.
      images_ = reinterpret_cast<HIMAGELIST>(lp);
      invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_);
    // Items are shown in index order, so position and index are the same number.
    case HDM_ORDERTOINDEX: return index;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: on_button_down(point_of(lp)); return 0;
    case WM_MOUSEMOVE: on_mouse_move(point_of(lp)); return 0;
    case WM_LBUTTONUP: on_button_up(point_of(lp)); return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window ends the drag without a click or end-of-track
      // notification; a width already reached stays.
      if (drag_ != Drag::None && reinterpret_cast<HWND>(lp) != hwnd_) {
        drag_ = Drag::None;
        invalidate();
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    default: return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

}  // namespace kp::controls
