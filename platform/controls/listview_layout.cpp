/*
 * Turns a view type, an area, icon sizes and column widths into cell geometry, then answers where
 * an item is drawn and which item lies under a point. update stores the inputs and derives cell_
 * and per_row_, which the other methods calculate from, so it has to run again when one of those
 * inputs changes. Hit testing asks item_rect for the same icon and label boxes that callers draw
 * into, which keeps clicks and pixels in step. Scroll is in pixels and moves rows vertically only.
 */
#include "controls/listview_layout.h"

#include <algorithm>
#include <numeric>

namespace kp::controls {

namespace {

int width_of(const RECT& r) { return static_cast<int>(r.right - r.left); }
int height_of(const RECT& r) { return static_cast<int>(r.bottom - r.top); }

// The right and bottom edges are outside, so a point on the border of two touching cells belongs
// to one of them, not both.
bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

void ListViewLayout::update(UINT view, const RECT& area, const ListMetrics& metrics, int count,
                            const std::vector<int>& widths) {
  // The mask drops the other style bits, so a caller can pass the whole window style.
  view_ = view & LVS_TYPEMASK;
  area_ = area;
  metrics_ = metrics;
  count_ = std::max(count, 0);
  widths_ = widths;
  const int text_h = std::max(metrics.text_height, 1);
  switch (view_) {
    case LVS_REPORT:
      // The row must hold both the text and the icon: with text 13 high and an icon 16 high it is
      // max(17, 18) = 18.
      cell_ = {row_width(), std::max<LONG>(text_h + 4, metrics.small_icon.cy + 2)};
      per_row_ = 1;
      break;
    case LVS_LIST:
      cell_ = {std::max(width_of(area_), 1), std::max<LONG>(text_h + 2, metrics.small_icon.cy + 2)};
      per_row_ = 1;
      break;
    case LVS_SMALLICON:
      cell_ = {std::max<LONG>(kSmallIconCellWidth, metrics.small_icon.cx + 4 * kMargin),
               std::max<LONG>(text_h + 2, metrics.small_icon.cy + 2)};
      // An area 240 wide takes 240 / 112 = 2 cells. An area narrower than one cell still gets 1,
      // because per_row_ is a divisor in content_height and cell_rect.
      per_row_ = std::max(1, width_of(area_) / static_cast<int>(cell_.cx));
      break;
    default:
      // With a 32 x 32 icon and text 13 high the cell is max(75, 40) = 75 wide and 32 + 2 * 13 + 8
      // = 66 high.
      cell_ = {std::max<LONG>(kIconCellWidth, metrics.large_icon.cx + 4 * kMargin),
               metrics.large_icon.cy + kLabelLines * text_h + 4 * kMargin};
      per_row_ = std::max(1, width_of(area_) / static_cast<int>(cell_.cx));
      break;
  }
}

int ListViewLayout::row_width() const {
  if (view_ != LVS_REPORT) return width_of(area_);
  int w = 0;
  for (int x : widths_) w += std::max(x, 0);
  return w;
}

int ListViewLayout::content_height() const {
  // Rounds up so that a partly filled last row counts: 7 items at 3 per row give (7 + 2) / 3 = 3
  // rows.
  const int rows = (count_ + per_row_ - 1) / per_row_;
  return rows * static_cast<int>(cell_.cy);
}

RECT ListViewLayout::cell_rect(int index, int scroll) const {
  const int col = index % per_row_, row = index / per_row_;
  const int x = static_cast<int>(area_.left) + col * static_cast<int>(cell_.cx);
  const int y = static_cast<int>(area_.top) + row * static_cast<int>(cell_.cy) - scroll;
  return RECT{x, y, x + static_cast<int>(cell_.cx), y + static_cast<int>(cell_.cy)};
}

RECT ListViewLayout::icon_part(const RECT& cell) const {
  const int w = static_cast<int>(metrics_.small_icon.cx);
  const int h = static_cast<int>(metrics_.small_icon.cy);
  const int top = static_cast<int>(cell.top) + (height_of(cell) - h) / 2;
  return RECT{cell.left + kMargin, top, cell.left + kMargin + w, top + h};
}

RECT ListViewLayout::label_rect_in(const RECT& cell) const {
  const int icon_bottom = static_cast<int>(cell.top) + kMargin + static_cast<int>(metrics_.large_icon.cy);
  return RECT{cell.left + kMargin, icon_bottom + kMargin, cell.right - kMargin,
              icon_bottom + kMargin + kLabelLines * std::max(metrics_.text_height, 1)};
}

RECT ListViewLayout::subitem_rect(int index, int column, int scroll) const {
  if (view_ != LVS_REPORT || column < 0 || column >= static_cast<int>(widths_.size())) return RECT{};
  const RECT row = cell_rect(index, scroll);
  int x = static_cast<int>(area_.left);
  // Negative widths count as 0, just as in row_width and hit; the three must agree or clicks would
  // land in the wrong column.
  for (int c = 0; c < column; ++c) x += std::max(widths_[static_cast<std::size_t>(c)], 0);
  return RECT{x, row.top, x + std::max(widths_[static_cast<std::size_t>(column)], 0), row.bottom};
}

RECT ListViewLayout::item_rect(int index, int code, int scroll) const {
  RECT cell = cell_rect(index, scroll);
  if (view_ == LVS_ICON) {
    const int iw = static_cast<int>(metrics_.large_icon.cx);
    const int ix = static_cast<int>(cell.left) + (static_cast<int>(cell_.cx) - iw) / 2;
    const RECT icon{ix, cell.top + kMargin, ix + iw, cell.top + kMargin + metrics_.large_icon.cy};
    const RECT label = label_rect_in(cell);
    switch (code) {
      case LVIR_ICON: return icon;
      case LVIR_LABEL: return label;
      case LVIR_SELECTBOUNDS: {
        RECT u{std::min(icon.left, label.left), icon.top, std::max(icon.right, label.right), label.bottom};
        return u;
      }
      default: return cell;
    }
  }
  // Report, list and small icons: an icon, then the label.
  if (view_ == LVS_REPORT) {
    if (code == LVIR_BOUNDS) return cell;
    // Only column 0 holds the icon and label, so the cell shrinks to it; the whole row was already
    // returned for LVIR_BOUNDS.
    cell.right = cell.left + (widths_.empty() ? 0 : std::max(widths_.front(), 0));
  }
  const RECT icon = icon_part(cell);
  const RECT label{icon.right + (metrics_.small_icon.cx > 0 ? kMargin : 0), cell.top, cell.right, cell.bottom};
  switch (code) {
    case LVIR_ICON: return icon;
    case LVIR_LABEL: return label;
    case LVIR_SELECTBOUNDS: return RECT{icon.left, cell.top, cell.right, cell.bottom};
    default: return cell;
  }
}

int ListViewLayout::hit(POINT p, int scroll, UINT* flags, int* column) const {
  UINT f = LVHT_NOWHERE;
  int found = -1, col = -1;
  if (p.y < area_.top) {
    f = LVHT_ABOVE;
  } else if (p.y >= area_.bottom) {
    f = LVHT_BELOW;
  } else if (p.x < area_.left) {
    f = LVHT_TOLEFT;
  } else if (p.x >= area_.right) {
    f = LVHT_TORIGHT;
  } else {
    // Scroll is added back to get a position in the content: 40 below the area's top, scrolled by
    // 30, with rows of 18, is 70 / 18 = row 3.
    const int row = (static_cast<int>(p.y - area_.top) + scroll) / std::max<int>(cell_.cy, 1);
    const int colno = static_cast<int>(p.x - area_.left) / std::max<int>(cell_.cx, 1);
    const int index = row * per_row_ + colno;
    // Space to the right of the last cell or column is no item. With three cells of 75 in an area
    // 240 wide, x = 230 is past 225 and hits nothing.
    const bool in_row = p.x < area_.left + (view_ == LVS_REPORT ? row_width() : per_row_ * cell_.cx);
    if (in_row && colno < per_row_ && index >= 0 && index < count_) {
      // In the icon view the blank parts of a cell miss; in the other views the whole cell hits.
      if (view_ == LVS_ICON) {
        if (inside(item_rect(index, LVIR_ICON, scroll), p)) {
          found = index;
          f = LVHT_ONITEMICON;
        } else if (inside(item_rect(index, LVIR_LABEL, scroll), p)) {
          found = index;
          f = LVHT_ONITEMLABEL;
        }
      } else {
        found = index;
        f = inside(item_rect(index, LVIR_ICON, scroll), p) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
        col = 0;
        if (view_ == LVS_REPORT) {
          // Walks the right edges until one passes the point: with widths 50 and 80, x = 60 is not
          // below 50 but is below 130, so column 1.
          int x = static_cast<int>(area_.left);
          for (std::size_t c = 0; c < widths_.size(); ++c) {
            x += std::max(widths_[c], 0);
            if (p.x < x) {
              col = static_cast<int>(c);
              break;
            }
          }
          if (col > 0) f = LVHT_ONITEMLABEL;
        }
      }
    }
  }
  if (flags) *flags = f;
  if (column) *column = found >= 0 ? std::max(col, 0) : -1;
  return found;
}

std::pair<int, int> ListViewLayout::visible_range(int scroll) const {
  const int h = std::max<int>(cell_.cy, 1);
  const int first_row = std::max(scroll, 0) / h;
  // Rows cut off at the bottom are included. At scroll 30, height 100 and rows of 18, rows 30 / 18
  // = 1 to 130 / 18 = 7 are in range.
  const int last_row = (std::max(scroll, 0) + height_of(area_)) / h;
  const int first = std::min(first_row * per_row_, count_);
  const int end = std::min((last_row + 1) * per_row_, count_);
  return {first, std::max(first, end)};
}

}  // namespace kp::controls
