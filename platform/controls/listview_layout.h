// Where a list view's items go in each view: rows of columns in the report
// view, a grid of cells in the icon and small-icon views, one column in the
// list view. Rectangles are in the client area for a given scroll position.
#pragma once

#include <vector>

#include "ce/commctrl.h"

namespace kp::controls {

struct ListMetrics {
  int text_height = 13;
  SIZE small_icon{0, 0};  // 0 x 0 when there is no small image list
  SIZE large_icon{0, 0};  // the same for the normal image list
};

class ListViewLayout {
 public:
  // `area`: the part of the client area items show in (below the header,
  // left of the scroll bar); `widths`: the report view's column widths.
  void update(UINT view, const RECT& area, const ListMetrics& metrics, int count, const std::vector<int>& widths);

  UINT view() const { return view_; }
  const RECT& area() const { return area_; }
  int row_height() const { return cell_.cy; }
  SIZE cell() const { return cell_; }
  int per_row() const { return per_row_; }
  int content_height() const;
  // The width of all columns (report view) or of the area.
  int row_width() const;

  // Item rectangles at scroll position `scroll` (LVIR_BOUNDS, LVIR_ICON,
  // LVIR_LABEL, LVIR_SELECTBOUNDS). In the report view the label is column 0.
  RECT item_rect(int index, int code, int scroll) const;
  // A column's cell of an item in the report view.
  RECT subitem_rect(int index, int column, int scroll) const;
  // Column 0's icon and text parts of a report cell or a list row.
  RECT icon_part(const RECT& cell) const;
  // What is under the point: the item or -1, with LVHT_* flags and the column.
  int hit(POINT p, int scroll, UINT* flags, int* column) const;
  // The first and one past the last item that can show at `scroll`.
  std::pair<int, int> visible_range(int scroll) const;

  static constexpr int kMargin = 2;
  static constexpr int kIconCellWidth = 75;
  static constexpr int kSmallIconCellWidth = 112;
  static constexpr int kLabelLines = 2;

 private:
  RECT cell_rect(int index, int scroll) const;  // grid views
  RECT label_rect_in(const RECT& cell) const;   // icon view label

  UINT view_ = LVS_ICON;
  RECT area_{};
  ListMetrics metrics_;
  int count_ = 0;
  std::vector<int> widths_;
  SIZE cell_{0, 0};
  int per_row_ = 1;
};

}  // namespace kp::controls
