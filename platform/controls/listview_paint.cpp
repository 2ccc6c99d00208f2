// Painting of the list view, with the custom draw stages the parent asks
// for: CDDS_PREPAINT for the whole control, CDDS_ITEMPREPAINT for each item
// when asked with CDRF_NOTIFYITEMDRAW, and CDDS_ITEMPREPAINT | CDDS_SUBITEM
// for each column of the report view when asked with CDRF_NOTIFYSUBITEMDRAW.
// The colours the parent leaves in clrText and clrTextBk are the ones used.
#include <algorithm>

#include "controls/commctrl_paint.h"
#include "controls/listview_control.h"

namespace kp::controls {

namespace {

constexpr int kCellPadding = 6;

// Masks out the other format bits, so a column that also has image flags still gets its alignment.
UINT align_of(int fmt) {
  switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// CLR_NONE and CLR_DEFAULT are markers, not colours to fill with; painting skips the text
// background for both.
bool real_colour(COLORREF c) { return c != CLR_NONE && c != CLR_DEFAULT; }

}  // namespace

bool ListViewControl::selection_shown() const { return focused_ || (style() & LVS_SHOWSELALWAYS); }

void ListViewControl::invalidate_item(int index) {
  if (!model_.item(index)) return;
  RECT r = layout_.item_rect(index, LVIR_BOUNDS, scroll_.position());
  // In the report view the strip is widened to the full client width, so it also covers the space
  // to the right of the last column.
  if (view() == LVS_REPORT) {
    r.left = 0;
    r.right = client().right;
  }
  invalidate(&r);
}

// The parent gets the caller's own structure and may rewrite its colours and state, so callers
// read cd again afterwards. The result holds the CDRF_* flags. The parent's code runs in here, so
// an item pointer taken before the call must not be used after it.
LRESULT ListViewControl::custom_draw(NMLVCUSTOMDRAW& cd, DWORD stage) {
  cd.nmcd.dwDrawStage = stage;
  return notify(NM_CUSTOMDRAW, &cd.nmcd.hdr);
}

// Draws one row: sets up cd for the item, lets the parent adjust it, then draws the columns that
// meet the update rectangle and the focus rectangle last. Parent code can run at several points
// and may delete items, so the row is looked up again by index after them instead of keeping the
// pointer.
void ListViewControl::paint_report_item(HDC dc, int index, const RECT& update, bool notify_items,
                                        NMLVCUSTOMDRAW& cd) {
  const ListItem* it = model_.item(index);
  if (!it) return;
  const int scroll = scroll_.position();
  // Copied now because the item pointer may no longer be valid once the parent has been notified.
  const bool focus_item = (it->state & LVIS_FOCUSED) != 0;
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index);
  cd.nmcd.rc = layout_.item_rect(index, LVIR_BOUNDS, scroll);
  // CDIS_FOCUS needs both the focused item and a focused control, so the parent doesn't see it
  // while another window has the focus.
  cd.nmcd.uItemState = ((it->state & LVIS_SELECTED) ? CDIS_SELECTED : 0) | (focus_item && focused_ ? CDIS_FOCUS : 0);
  cd.nmcd.lItemlParam = it->param;
  cd.iSubItem = 0;
  cd.clrText = text_colour_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : text_colour_;
  // Defaults are resolved in two steps: a default text background takes the control's background,
  // and a default control background takes the system window colour.
  const COLORREF bk = bk_colour_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : bk_colour_;
  cd.clrTextBk = text_bk_colour_ == CLR_DEFAULT ? bk : text_bk_colour_;
  LRESULT item_result = CDRF_DODEFAULT;
  if (notify_items) {
    // The list's font is selected before the call because the previous item may have left another
    // one in the DC.
    SelectObject(dc, font());
    item_result = custom_draw(cd, CDDS_ITEMPREPAINT);
    // Skipping the item also skips its columns, its focus rectangle and its post-paint
    // notification.
    if (item_result & CDRF_SKIPDEFAULT) return;
    // CDRF_NEWFONT says the parent selected its own font for this item; without it the list's font
    // is put back.
    if (!(item_result & CDRF_NEWFONT)) SelectObject(dc, font());
  }
  // These are the item's values after the parent's changes. Each column starts from them again, so
  // a colour set for one column doesn't run on into the next.
  const COLORREF item_text = cd.clrText, item_bk = cd.clrTextBk;
  const UINT item_state = cd.nmcd.uItemState;
  const bool per_subitem = notify_items && (item_result & CDRF_NOTIFYSUBITEMDRAW);
  const bool full_row = (ex_style_ & LVS_EX_FULLROWSELECT) != 0;

  // The column count and the item are checked on each pass, because a notification for the
  // previous column may have changed either.
  for (int col = 0; col < model_.column_count() && model_.item(index); ++col) {
    const RECT cell = layout_.subitem_rect(index, col, scroll);
    // Columns of no width and columns outside the update rectangle are passed over without
    // notifying the parent.
    if (cell.right <= cell.left || !paint::intersects(cell, update)) continue;
    const ListColumn* current = model_.column(col);
    if (!current) break;
    // A copy, because the parent's code below may insert or delete columns and leave the pointer
    // dangling.
    const ListColumn column = *current;
    cd.iSubItem = column.subitem;
    cd.clrText = item_text;
    cd.clrTextBk = item_bk;
    cd.nmcd.uItemState = item_state;
    cd.nmcd.rc = cell;
    LRESULT sub_result = CDRF_DODEFAULT;
    if (per_subitem) {
      sub_result = custom_draw(cd, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
      if (sub_result & CDRF_SKIPDEFAULT) continue;
      if (!model_.item(index)) return;
    }
    // The state is read after the parent's turn, so clearing CDIS_SELECTED suppresses the
    // highlight. Without LVS_EX_FULLROWSELECT only column 0 shows it.
    const bool highlight = (cd.nmcd.uItemState & CDIS_SELECTED) && selection_shown() && (col == 0 || full_row);
    const COLORREF highlight_bk = focused_ ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
    // Without the focus a selected item gets the button face as background and keeps its normal
    // text colour.
    const COLORREF highlight_text = focused_ ? GetSysColor(COLOR_HIGHLIGHTTEXT) : cd.clrText;
    if (real_colour(cd.clrTextBk)) paint::fill(dc, cell, cd.clrTextBk);
    const std::u16string t = display_text(index, column.subitem);
    // The text may have come from the parent, so the item may be gone by now; t is an own copy and
    // needs no such check.
    if (!model_.item(index)) return;
    RECT text_box{cell.left + kCellPadding, cell.top, cell.right - kCellPadding, cell.bottom};
    if (col == 0) {
      const RECT icon = layout_.icon_part(cell);
      // Without a small image list the layout's icon box has no width and nothing is drawn.
      if (images_[LVSIL_SMALL] && icon.right > icon.left) {
        const int image = display_image(index);
        if (!model_.item(index)) return;
        ImageList_Draw(images_[LVSIL_SMALL], image, dc, icon.left, icon.top,
                       ILD_TRANSPARENT | (highlight && focused_ ? ILD_SELECTED : 0));
      }
      const RECT label = layout_.item_rect(index, LVIR_LABEL, scroll);
      text_box = RECT{label.left + ListViewLayout::kMargin, cell.top, cell.right - ListViewLayout::kMargin, cell.bottom};
      if (highlight) {
        // The mark starts at the label, leaving the icon outside. Without full row select it ends
        // after the text: with the label at 20, text 50 wide and margins of 2 it runs to 74, or to
        // the cell's right edge if that comes first.
        RECT mark = full_row ? RECT{label.left, cell.top, cell.right, cell.bottom}
                             : RECT{label.left, cell.top,
                                    std::min<LONG>(cell.right, label.left + text_width(t) + 2 * ListViewLayout::kMargin),
                                    cell.bottom};
        paint::fill(dc, mark, highlight_bk);
      }
    } else {
      if ((ex_style_ & LVS_EX_SUBITEMIMAGES) && images_[LVSIL_SMALL]) {
        const ListItem* now = model_.item(index);
        // An item stores only the subitems set so far, so a column may point past the end of its
        // list; -1 then means no image.
        const int image = column.subitem < static_cast<int>(now->subitems.size())
                              ? now->subitems[static_cast<std::size_t>(column.subitem)].image
                              : -1;
        int cx = 0, cy = 0;
        if (image >= 0 && ImageList_GetIconSize(images_[LVSIL_SMALL], &cx, &cy)) {
          ImageList_Draw(images_[LVSIL_SMALL], image, dc, cell.left + ListViewLayout::kMargin,
                         cell.top + (cell.bottom - cell.top - cy) / 2, ILD_TRANSPARENT);
          // Moves the text clear of the image: a 16-wide image covers 2 to 18 from the cell's
          // left, and the text goes from 6 to 6 + 18 = 24.
          text_box.left += cx + ListViewLayout::kMargin;
        }
      }
      if (highlight) paint::fill(dc, cell, highlight_bk);
    }
    // The first column is drawn left-aligned whatever its format says.
    paint::text(dc, text_box, t, align_of(col == 0 ? LVCFMT_LEFT : column.fmt), highlight ? highlight_text : cd.clrText);
    if (sub_result & CDRF_NOTIFYPOSTPAINT) custom_draw(cd, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM);
  }
  if (!model_.item(index)) return;
  // Drawn after the columns so that their backgrounds don't cover it.
  if (focus_item && focused_) {
    RECT f = full_row ? layout_.item_rect(index, LVIR_BOUNDS, scroll) : layout_.item_rect(index, LVIR_LABEL, scroll);
    DrawFocusRect(dc, &f);
  }
  if (item_result & CDRF_NOTIFYPOSTPAINT) {
    // The column loop left the last column's values in cd, so the subitem and rectangle are set
    // back to the whole item.
    cd.iSubItem = 0;
    cd.nmcd.rc = layout_.item_rect(index, LVIR_BOUNDS, scroll);
    custom_draw(cd, CDDS_ITEMPOSTPAINT);
  }
}

// Draws one item of the icon, small-icon or list view: the parent's turn first, then the icon,
// then the label with its background and focus rectangle. As in the report view, the item is
// looked up again after each step that may run the parent's code.
void ListViewControl::paint_grid_item(HDC dc, int index, bool notify_items, NMLVCUSTOMDRAW& cd) {
  const ListItem* it = model_.item(index);
  if (!it) return;
  const int scroll = scroll_.position();
  const bool focus_item = (it->state & LVIS_FOCUSED) != 0;
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index);
  cd.nmcd.rc = layout_.item_rect(index, LVIR_BOUNDS, scroll);
  cd.nmcd.uItemState = ((it->state & LVIS_SELECTED) ? CDIS_SELECTED : 0) | (focus_item && focused_ ? CDIS_FOCUS : 0);
  cd.nmcd.lItemlParam = it->param;
  cd.iSubItem = 0;
  cd.clrText = text_colour_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : text_colour_;
  const COLORREF bk = bk_colour_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : bk_colour_;
  cd.clrTextBk = text_bk_colour_ == CLR_DEFAULT ? bk : text_bk_colour_;
  LRESULT item_result = CDRF_DODEFAULT;
  if (notify_items) {
    SelectObject(dc, font());
    item_result = custom_draw(cd, CDDS_ITEMPREPAINT);
    if (item_result & CDRF_SKIPDEFAULT) return;
    if (!(item_result & CDRF_NEWFONT)) SelectObject(dc, font());
    if (!model_.item(index)) return;
  }
  const bool highlight = (cd.nmcd.uItemState & CDIS_SELECTED) && selection_shown();
  const COLORREF highlight_bk = focused_ ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
  const COLORREF highlight_text = focused_ ? GetSysColor(COLOR_HIGHLIGHTTEXT) : cd.clrText;
  const bool large = view() == LVS_ICON;
  // The icon view uses the normal image list; the small-icon and list views use the small one.
  HIMAGELIST images = images_[large ? LVSIL_NORMAL : LVSIL_SMALL];
  const RECT icon = layout_.item_rect(index, LVIR_ICON, scroll);
  if (images && icon.right > icon.left) {
    const int image = display_image(index);
    if (!model_.item(index)) return;
    ImageList_Draw(images, image, dc, icon.left, icon.top, ILD_TRANSPARENT | (highlight && focused_ ? ILD_SELECTED : 0));
  }
  const std::u16string t = display_text(index, 0);
  if (!model_.item(index)) return;
  RECT label = layout_.item_rect(index, LVIR_LABEL, scroll);
  if (large) {
    // Up to two lines under the icon, centred; the highlight hugs the text.
    RECT measure = label;
    // DT_CALCRECT draws nothing and only resizes the rectangle to the wrapped text. A long word
    // can make it wider than the label and many lines can make it taller, hence the limits below.
    DrawTextW(dc, t.data(), static_cast<int>(t.size()), &measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    const int w = std::min<int>(measure.right - measure.left, label.right - label.left);
    const int h = std::min<int>(measure.bottom - measure.top, label.bottom - label.top);
    // Centres the mark with one pixel to spare on each side: in a label 71 wide, text 30 wide
    // gives a left offset of (71 - 30) / 2 - 1 = 19 and a right one of 19 + 32 = 51.
    RECT mark{label.left + (label.right - label.left - w) / 2 - 1, label.top, 0, label.top + h};
    mark.right = mark.left + w + 2;
    if (highlight)
      paint::fill(dc, mark, highlight_bk);
    else if (real_colour(cd.clrTextBk))
      paint::fill(dc, mark, cd.clrTextBk);
    SetTextColor(dc, highlight ? highlight_text : cd.clrText);
    // With a transparent background mode the text leaves the mark filled above as it is.
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, t.data(), static_cast<int>(t.size()), &label, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (focus_item && focused_) DrawFocusRect(dc, &mark);
  } else {
    RECT mark{label.left, label.top, std::min<LONG>(label.right, label.left + text_width(t) + 2 * ListViewLayout::kMargin),
              label.bottom};
    if (highlight)
      paint::fill(dc, mark, highlight_bk);
    else if (real_colour(cd.clrTextBk))
      paint::fill(dc, mark, cd.clrTextBk);
    RECT text_box{label.left + ListViewLayout::kMargin, label.top, label.right, label.bottom};
    paint::text(dc, text_box, t, DT_LEFT, highlight ? highlight_text : cd.clrText);
    if (focus_item && focused_) DrawFocusRect(dc, &mark);
  }
  if (item_result & CDRF_NOTIFYPOSTPAINT) custom_draw(cd, CDDS_ITEMPOSTPAINT);
}

// Handles one paint request: background, the parent's pre-paint turn, the visible items, the
// post-paint turn, then the scroll bar. The same cd passes through all stages, and each item
// painter fills in its own fields again.
void ListViewControl::paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd_, &ps);
  if (!dc) return;
  // With redrawing off, BeginPaint and EndPaint still run, because they clear the update region;
  // otherwise Windows would keep sending WM_PAINT.
  if (!redraw_) {
    EndPaint(hwnd_, &ps);
    return;
  }
  // The old font is kept so that it can be selected back before EndPaint releases the DC.
  HGDIOBJ old_font = SelectObject(dc, font());
  const COLORREF bk = bk_colour_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : bk_colour_;
  paint::fill(dc, ps.rcPaint, bk);

  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client();
  const LRESULT pre = custom_draw(cd, CDDS_PREPAINT);
  // The parent may destroy the window during a notification, so alive is asked before going on.
  if (!(pre & CDRF_SKIPDEFAULT) && alive()) {
    const bool notify_items = (pre & CDRF_NOTIFYITEMDRAW) != 0;
    // The items of the area only, clipped to it; a handler that changes the
    // list ends this paint and asks for another.
    const std::uint64_t revision = model_.revision();
    const RECT area = layout_.area();
    // The overlap of the item area and the update rectangle. If they don't meet, right is not
    // beyond left or bottom not beyond top, and no item is drawn.
    const RECT clip{std::max(area.left, ps.rcPaint.left), std::max(area.top, ps.rcPaint.top),
                    std::min(area.right, ps.rcPaint.right), std::min(area.bottom, ps.rcPaint.bottom)};
    if (clip.right > clip.left && clip.bottom > clip.top) {
      IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
      const auto [first, end] = layout_.visible_range(scroll_.position());
      for (int i = first; i < end && alive(); ++i) {
        // A changed revision means that the indexes in first and end may name other items, so the
        // rest of the loop is dropped.
        if (model_.revision() != revision) {
          invalidate();
          break;
        }
        const RECT r = layout_.item_rect(i, LVIR_BOUNDS, scroll_.position());
        // The range works in whole rows and can reach past the clip, so each item is tested before
        // its notifications are sent.
        if (!paint::intersects(r, clip)) continue;
        if (view() == LVS_REPORT)
          paint_report_item(dc, i, clip, notify_items, cd);
        else
          paint_grid_item(dc, i, notify_items, cd);
      }
      // Lifts the clip to the item area, so that the post-paint stage and the scroll bar can draw
      // outside it.
      SelectClipRgn(dc, nullptr);
    }
    if ((pre & CDRF_NOTIFYPOSTPAINT) && alive()) {
      // The item painters changed these fields, so they are set back to describe the whole
      // control.
      cd.nmcd.rc = client();
      cd.nmcd.dwItemSpec = 0;
      custom_draw(cd, CDDS_POSTPAINT);
    }
  }
  scroll_.draw(dc);
  SelectObject(dc, old_font);
  EndPaint(hwnd_, &ps);
}

}  // namespace kp::controls
