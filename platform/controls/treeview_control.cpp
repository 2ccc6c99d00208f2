/*
 * Runs the tree window over model_, which holds the items, the caret and the list of visible rows.
 * on_message passes input and TVM_ messages to the methods here; those change the model, notify
 * the parent and invalidate, and paint later draws the rows from the model. The parent may change
 * or delete items inside any notification, and asking for a text, an image or a child flag can
 * itself notify, so handles are checked and item data is looked up again afterwards. Code that
 * works with row positions calls ensure_layout first, which brings the scroll bar in line with the
 * model.
 */
#include "controls/treeview_control.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "controls/commctrl_paint.h"
#include "controls/commctrl_room.h"

namespace kp::controls {

namespace {

constexpr int kDisplayTextMax = 260;
// Stops the scan of a program's string after this many characters when no terminator has been
// found.
constexpr std::size_t kProgramTextLimit = 4096;
constexpr int kLabelPadding = 2;
constexpr int kImageGap = 2;

POINT point_of(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

std::u16string program_text(LPCWSTR s) {
  // LPSTR_TEXTCALLBACKW is a marker, not the address of a string, so it must be caught before
  // anything is read through it.
  if (!s || s == LPSTR_TEXTCALLBACKW) return {};
  std::size_t n = 0;
  while (n < kProgramTextLimit && s[n]) ++n;
  return std::u16string(s, n);
}

// Compares folded characters one by one. If one text is the beginning of the other, the shorter
// comes first, so "ab" goes before "ABC".
int compare_nocase(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = text::fold(a[i]), y = text::fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

// --- Layout ---

int TreeViewControl::image_width() const {
  int cx = 0, cy = 0;
  return images_ && ImageList_GetIconSize(images_, &cx, &cy) ? cx : 0;
}

// A height set by the program wins. Otherwise the row fits the taller of text and image: a text
// height of 13 and 16 high images give max(16, 17) = 17.
int TreeViewControl::item_height() const {
  if (item_height_ > 0) return item_height_;
  int cx = 0, cy = 0;
  if (!images_ || !ImageList_GetIconSize(images_, &cx, &cy)) cy = 0;
  return std::max(text_height_ + 3, cy + 1);
}

// The x where an item's icon or label begins. With an indent of 19 and a column for the roots, an
// item at level 1 starts at 19 * 2 + 2 = 40.
int TreeViewControl::indent_of(HTREEITEM item) const {
  const DWORD s = style();
  const bool root_column = (s & TVS_LINESATROOT) && (s & (TVS_HASLINES | TVS_HASBUTTONS));
  return indent_ * (model_.level(item) + (root_column ? 1 : 0)) + kLabelPadding;
}

// Recomputes the scroll bar only if the model's revision, the client area or the row height has
// changed, so it is cheap to call before each use of positions.
void TreeViewControl::ensure_layout() {
  const RECT c = client();
  const int h = item_height();
  if (layout_revision_ == model_.revision() && EqualRect(&layout_client_, &c) && layout_item_height_ == h) return;
  layout_revision_ = model_.revision();
  layout_client_ = c;
  layout_item_height_ = h;
  const int content = static_cast<int>(model_.visible_rows().size()) * h;
  const int page = static_cast<int>(c.bottom);
  // Twelve rows of 17 need 204 pixels, so a page of 200 gets a bar. If all rows fit, or under
  // TVS_NOSCROLL, the bar is given a content height of 0.
  const bool needed = !(style() & TVS_NOSCROLL) && content > page;
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  scroll_.set_rect(RECT{c.right - bar, 0, c.right, c.bottom});
  scroll_.set_metrics(needed ? content : 0, page, h);
}

// Client coordinates: rows scrolled off the top have a negative y. The right edge stops at the
// scroll bar when there is one.
RECT TreeViewControl::row_rect(int row) const {
  const RECT c = client();
  const int h = item_height();
  const int y = row * h - scroll_.position();
  const LONG right = scroll_.needed() ? scroll_.rect().left : c.right;
  return RECT{0, y, right, y + h};
}

// Measuring needs the label's text, so this can ask the parent for it through display_text.
RECT TreeViewControl::label_rect(HTREEITEM item, int row) {
  const RECT r = row_rect(row);
  const int iw = image_width();
  const int x = indent_of(item) + (iw > 0 ? iw + kImageGap : 0);
  const int w = text_width(display_text(item)) + 2 * kLabelPadding;
  return RECT{x, r.top, x + w, r.bottom};
}

// The indent column just left of the item. A root without a root column has no space there: its
// indent is only kLabelPadding, so the result is 0 wide.
RECT TreeViewControl::button_rect(HTREEITEM item, int row) const {
  const RECT r = row_rect(row);
  const int right = indent_of(item) - kLabelPadding;
  return RECT{std::max(right - indent_, 0), r.top, right, r.bottom};
}

// Tests from the outside in: beyond the client area, below the last row, then from left to right
// along the row. *item is set as soon as a row is found, so hits on the indent and right of the
// label name an item as well.
UINT TreeViewControl::hit(POINT p, HTREEITEM* item) {
  ensure_layout();
  *item = nullptr;
  const RECT c = client();
  if (p.y < 0) return TVHT_ABOVE;
  if (p.y >= c.bottom) return TVHT_BELOW;
  if (p.x < 0) return TVHT_TOLEFT;
  if (p.x >= c.right) return TVHT_TORIGHT;
  const auto& rows = model_.visible_rows();
  // At y 40 with the list scrolled by 17 and rows of 17, this is 57 / 17 = row 3.
  const int row = (static_cast<int>(p.y) + scroll_.position()) / item_height();
  if (row < 0 || row >= static_cast<int>(rows.size())) return TVHT_NOWHERE;
  HTREEITEM h = rows[static_cast<std::size_t>(row)];
  *item = h;
  const int x0 = indent_of(h);
  if (p.x < x0) {
    const RECT b = button_rect(h, row);
    // The width test rules out roots that have no button column, whose rectangle is empty.
    const bool button_shown = (style() & TVS_HASBUTTONS) && b.right - b.left >= indent_ && has_children(h);
    return button_shown && p.x >= b.left ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  }
  const int iw = image_width();
  if (iw > 0 && p.x < x0 + iw) return TVHT_ONITEMICON;
  const RECT label = label_rect(h, row);
  // The icon was tested first, so the small gap between icon and label counts as label.
  if (p.x < label.right) return TVHT_ONITEMLABEL;
  return TVHT_ONITEMRIGHT;
}

void TreeViewControl::scroll_to(int position) {
  ensure_layout();
  if (scroll_.set_position(position)) invalidate();
}

// Scrolls by the least amount that shows the whole row. An item inside a collapsed branch has no
// row and is left alone.
void TreeViewControl::ensure_visible(HTREEITEM item) {
  ensure_layout();
  const int row = model_.row_of(item);
  if (row < 0) return;
  const int h = item_height();
  const int top = row * h, bottom = top + h;
  if (top < scroll_.position())
    scroll_to(top);
  else if (bottom > scroll_.position() + scroll_.page())
    scroll_to((bottom - scroll_.page() + h - 1) / h * h);
}

void TreeViewControl::invalidate_item(HTREEITEM item) {
  const int row = model_.row_of(item);
  if (row < 0) return;
  RECT r = row_rect(row);
  // row_rect ends at the scroll bar; the repaint goes to the edge of the client area.
  r.right = client().right;
  invalidate(&r);
}

// --- What the parent supplies ---

std::u16string TreeViewControl::display_text(HTREEITEM item) {
  const TreeItemData* d = model_.data(item);
  if (!d) return {};
  if (!d->text_callback) return d->text;
  WCHAR buffer[kDisplayTextMax] = {};
  NMTVDISPINFOW di{};
  di.item.mask = TVIF_TEXT | TVIF_HANDLE;
  di.item.hItem = item;
  di.item.state = d->state;
  di.item.lParam = d->param;
  // The parent may write into this buffer or point pszText at a string of its own; the text is
  // copied in both cases.
  di.item.pszText = buffer;
  di.item.cchTextMax = kDisplayTextMax;
  notify(TVN_GETDISPINFOW, &di.hdr);
  std::u16string t = program_text(di.item.pszText == buffer ? buffer : di.item.pszText);
  if (t.size() >= kDisplayTextMax && di.item.pszText == buffer) t.resize(kDisplayTextMax - 1);
  // With TVIF_DI_SETITEM the answer is kept and the parent is not asked again. The item is looked
  // up anew because the handler may have deleted it, leaving d dangling.
  if (di.item.mask & TVIF_DI_SETITEM) {
    if (TreeItemData* now = model_.data(item)) {
      now->text = t;
      now->text_callback = false;
    }
  }
  return t;
}

// Works like display_text, for the normal or the selected image; each of the two can be a callback
// on its own.
int TreeViewControl::display_image(HTREEITEM item, bool selected) {
  const TreeItemData* d = model_.data(item);
  if (!d) return -1;
  const int stored = selected ? d->selected_image : d->image;
  if (stored != I_IMAGECALLBACK) return stored;
  NMTVDISPINFOW di{};
  di.item.mask = TVIF_HANDLE | (selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE);
  di.item.hItem = item;
  di.item.state = d->state;
  di.item.lParam = d->param;
  // The image stays -1 if the parent gives no answer.
  di.item.iImage = di.item.iSelectedImage = -1;
  notify(TVN_GETDISPINFOW, &di.hdr);
  const int image = selected ? di.item.iSelectedImage : di.item.iImage;
  if (di.item.mask & TVIF_DI_SETITEM) {
    if (TreeItemData* now = model_.data(item)) (selected ? now->selected_image : now->image) = image;
  }
  return image;
}

// Decides in three ways: by counting the real children, by the fixed answer the program stored, or
// by asking the parent. A program can thus show a button on an item whose children it inserts only
// on expansion.
bool TreeViewControl::has_children(HTREEITEM item) {
  const TreeItemData* d = model_.data(item);
  if (!d) return false;
  if (d->children == TreeItemData::kCountChildren) return !model_.children_of(item).empty();
  if (d->children != I_CHILDRENCALLBACK) return d->children != 0;
  NMTVDISPINFOW di{};
  di.item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  di.item.hItem = item;
  di.item.state = d->state;
  di.item.lParam = d->param;
  notify(TVN_GETDISPINFOW, &di.hdr);
  if (di.item.mask & TVIF_DI_SETITEM) {
    if (TreeItemData* now = model_.data(item)) now->children = di.item.cChildren != 0 ? 1 : 0;
  }
  // cChildren started at zero, so a parent that doesn't answer means no children.
  return di.item.cChildren != 0;
}

// --- Notifications ---

TVITEMW TreeViewControl::item_for_notify(HTREEITEM item) const {
  TVITEMW t{};
  if (const TreeItemData* d = model_.data(item)) {
    t.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    t.hItem = item;
    t.state = d->state;
    t.stateMask = 0xFFFF;
    t.lParam = d->param;
    t.iImage = d->image;
    t.iSelectedImage = d->selected_image;
  }
  return t;
}

// Returns the parent's answer; for the notifications sent before a change, callers take a nonzero
// value as a refusal.
LRESULT TreeViewControl::send_tree_notify(UINT code, UINT action, HTREEITEM old_item, HTREEITEM new_item, POINT at) {
  NMTREEVIEWW nm{};
  nm.action = action;
  nm.itemOld = item_for_notify(old_item);
  nm.itemNew = item_for_notify(new_item);
  nm.ptDrag = at;
  return notify(code, &nm.hdr);
}

// Opens or closes an item. A user's action is announced before and after; a program's is announced
// only while TVIS_EXPANDEDONCE is not yet set. The result is false for an unknown item, a refusal
// by the parent or an item without children to show.
bool TreeViewControl::expand(HTREEITEM item, UINT action, bool by_program) {
  const TreeItemData* d = model_.data(item);
  if (!d) return false;
  const bool reset = (action & TVE_COLLAPSERESET) != 0;
  // TVE_TOGGLE is the expand and collapse bits together, so it also serves as the mask that strips
  // flags such as TVE_COLLAPSERESET.
  const UINT what = action & TVE_TOGGLE;
  const bool expanded = model_.expanded(item);
  bool want = expanded;
  if (what == TVE_EXPAND) want = true;
  else if (what == TVE_COLLAPSE) want = false;
  else if (what == TVE_TOGGLE) want = !expanded;
  else return false;
  // Nothing to do if the item is already as wanted, except that a collapse with reset must still
  // delete the children of a closed branch.
  if (want == expanded && !(reset && !want)) return want;
  if (want && !has_children(item)) return false;
  const bool silent = by_program && (model_.data(item)->state & TVIS_EXPANDEDONCE);
  const UINT notify_action = want ? TVE_EXPAND : TVE_COLLAPSE;
  if (!silent) {
    if (send_tree_notify(TVN_ITEMEXPANDINGW, notify_action, nullptr, item) != 0) return false;
    // The handler may have deleted the item, for instance while rebuilding the branch.
    if (!model_.valid(item)) return false;
  }
  model_.set_expanded(item, want);
  if (!want) {
    // The selection may not hide inside a collapsed branch.
    if (model_.caret() && model_.ancestor_of(item, model_.caret())) select(item, TVC_UNKNOWN);
    if (reset && model_.valid(item)) {
      // Walks a copy, because delete_item changes the list of children in the model.
      for (HTREEITEM child : std::vector<HTREEITEM>(model_.children_of(item))) delete_item(child);
      // With the children gone, the next expansion by the program has to notify again so the
      // parent can refill the branch.
      if (TreeItemData* now = model_.data(item)) now->state &= ~TVIS_EXPANDEDONCE;
    }
  }
  invalidate();
  if (!silent && model_.valid(item)) send_tree_notify(TVN_ITEMEXPANDEDW, notify_action, nullptr, item);
  return true;
}

// Moves the caret, or clears it when item is null. Selecting the present caret succeeds without
// notifying; a nonzero answer to TVN_SELCHANGING keeps the old selection.
bool TreeViewControl::select(HTREEITEM item, UINT cause) {
  HTREEITEM old = model_.caret();
  if (item == old) return true;
  if (item && !model_.valid(item)) return false;
  if (send_tree_notify(TVN_SELCHANGINGW, cause, old, item) != 0) return false;
  // The handler may have deleted either item: without the new one the selection fails, while a
  // lost old one is just reported as null.
  if (item && !model_.valid(item)) return false;
  if (old && !model_.valid(old)) old = nullptr;
  // Set before TVN_SELCHANGED goes out, so a handler that asks for the caret gets the new item.
  model_.set_caret(item);
  invalidate_item(old);
  invalidate_item(item);
  send_tree_notify(TVN_SELCHANGEDW, cause, old, item);
  return true;
}

// --- Messages ---

LRESULT TreeViewControl::insert_item(const TVINSERTSTRUCTW* in) {
  if (!in) return 0;
  const TVITEMW& t = in->item;
  TreeItemData d;
  if (t.mask & TVIF_TEXT) {
    d.text_callback = t.pszText == LPSTR_TEXTCALLBACKW;
    d.text = program_text(t.pszText);
  }
  if (t.mask & TVIF_IMAGE) d.image = t.iImage;
  if (t.mask & TVIF_SELECTEDIMAGE) d.selected_image = t.iSelectedImage;
  if (t.mask & TVIF_PARAM) d.param = t.lParam;
  // Any count other than the callback marker is reduced to 0 or 1, as only the presence of
  // children matters.
  if (t.mask & TVIF_CHILDREN) d.children = t.cChildren == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK : (t.cChildren != 0 ? 1 : 0);
  // An item can't be born selected, since the caret decides that, nor as already expanded once,
  // which would silence its first expansion by the program.
  if (t.mask & TVIF_STATE) d.state = t.state & t.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDEDONCE);
  HTREEITEM h = model_.insert(in->hParent, in->hInsertAfter ? in->hInsertAfter : TVI_LAST, std::move(d));
  if (h) invalidate();
  return reinterpret_cast<LRESULT>(h);
}

// Deletes an item with its branch, or the whole tree for null or TVI_ROOT. The order is: collect
// the branch, move the selection out, notify for each item, and only then remove from the model.
LRESULT TreeViewControl::delete_item(HTREEITEM item) {
  const bool all = item == nullptr || item == TVI_ROOT;
  if (!all && !model_.valid(item)) return FALSE;
  // Children before their parent, each told while it still exists.
  std::vector<HTREEITEM> going;
  std::vector<HTREEITEM> stack(all ? model_.children_of(nullptr) : std::vector<HTREEITEM>{item});
  // Each entry is visited twice: first to push its children, then, marked true, to be listed. A
  // with children B and C gives B, C, A. The explicit stack spares recursion on deep trees.
  std::vector<std::pair<HTREEITEM, bool>> work;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) work.push_back({*it, false});
  while (!work.empty()) {
    auto [h, done] = work.back();
    work.pop_back();
    if (done) {
      going.push_back(h);
      continue;
    }
    work.push_back({h, true});
    const auto& kids = model_.children_of(h);
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) work.push_back({*k, false});
  }
  HTREEITEM caret = model_.caret();
  const bool caret_going = caret && std::find(going.begin(), going.end(), caret) != going.end();
  // The selection moves out of the branch first: to the next sibling, else the previous one, else
  // the parent. When the whole tree goes there is no item left to move to.
  if (caret_going && !all) {
    HTREEITEM next = model_.next_sibling(item);
    if (!next) next = model_.previous_sibling(item);
    if (!next) next = model_.parent(item);
    select(next, TVC_UNKNOWN);
  }
  for (HTREEITEM h : going) {
    // An earlier handler may have deleted this item itself.
    if (!model_.valid(h)) continue;
    NMTREEVIEWW nm{};
    nm.itemOld = item_for_notify(h);
    notify(TVN_DELETEITEMW, &nm.hdr);
  }
  if (all)
    model_.remove(TVI_ROOT);
  else if (model_.valid(item))
    model_.remove(item);
  // Handles kept from an earlier press or drop target may have been in the branch, so they are
  // dropped.
  if (press_item_ && !model_.valid(press_item_)) press_item_ = nullptr;
  if (drop_hilite_ && !model_.valid(drop_hilite_)) drop_hilite_ = nullptr;
  invalidate();
  return TRUE;
}

// Fills only the fields asked for in the mask. Images come back as stored, so I_IMAGECALLBACK is
// returned as it is, without asking the parent.
LRESULT TreeViewControl::get_item(TVITEMW* io) {
  if (!io || !model_.valid(io->hItem)) return FALSE;
  HTREEITEM h = io->hItem;
  // The text goes first because fetching it may call the parent, which can change the tree; d is
  // looked up after that and stays good for the remaining fields.
  if ((io->mask & TVIF_TEXT) && io->pszText && io->cchTextMax > 0)
    text::copy_to(io->pszText, static_cast<std::size_t>(io->cchTextMax), display_text(h));
  const TreeItemData* d = model_.data(h);
  if (!d) return FALSE;
  if (io->mask & TVIF_IMAGE) io->iImage = d->image;
  if (io->mask & TVIF_SELECTEDIMAGE) io->iSelectedImage = d->selected_image;
  if (io->mask & TVIF_PARAM) io->lParam = d->param;
  if (io->mask & TVIF_STATE) io->state = d->state & io->stateMask;
  if (io->mask & TVIF_CHILDREN) io->cChildren = d->children == TreeItemData::kCountChildren ? (model_.children_of(h).empty() ? 0 : 1) : d->children;
  return TRUE;
}

// Changes only the fields named in the mask, and fails for an unknown item.
LRESULT TreeViewControl::set_item(const TVITEMW* in) {
  if (!in) return FALSE;
  TreeItemData* d = model_.data(in->hItem);
  if (!d) return FALSE;
  if (in->mask & TVIF_TEXT) {
    d->text_callback = in->pszText == LPSTR_TEXTCALLBACKW;
    d->text = program_text(in->pszText);
  }
  if (in->mask & TVIF_IMAGE) d->image = in->iImage;
  if (in->mask & TVIF_SELECTEDIMAGE) d->selected_image = in->iSelectedImage;
  if (in->mask & TVIF_PARAM) d->param = in->lParam;
  if (in->mask & TVIF_CHILDREN)
    d->children = in->cChildren == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK : (in->cChildren != 0 ? 1 : 0);
  if (in->mask & TVIF_STATE) {
    // The selection moves only by selecting; expansion set this way is
    // silent, as it is on the device.
    const UINT mask = in->stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
    // Bits outside the mask keep their value: with a mask of TVIS_BOLD, only the bold bit follows
    // in->state.
    d->state = (d->state & ~mask) | (in->state & mask);
    if (in->stateMask & TVIS_EXPANDED) model_.set_expanded(in->hItem, (in->state & TVIS_EXPANDED) != 0);
  }
  invalidate();
  return TRUE;
}

// Answers a null handle for an unknown code or when there is no such item.
LRESULT TreeViewControl::get_next_item(HTREEITEM item, UINT code) const {
  HTREEITEM r = nullptr;
  const bool known = model_.valid(item);
  switch (code) {
    case TVGN_ROOT: r = model_.root(); break;
    case TVGN_CARET: r = model_.caret(); break;
    case TVGN_DROPHILITE: r = drop_hilite_; break;
    case TVGN_NEXT: r = known ? model_.next_sibling(item) : nullptr; break;
    case TVGN_PREVIOUS: r = known ? model_.previous_sibling(item) : nullptr; break;
    case TVGN_PARENT: r = known ? model_.parent(item) : nullptr; break;
    // Null and TVI_ROOT are let through here although they are not items, since a program may ask
    // for the children of the root.
    case TVGN_CHILD: r = known || item == nullptr || item == TVI_ROOT ? model_.child(item) : nullptr; break;
    case TVGN_NEXTVISIBLE: r = known ? model_.next_visible(item) : nullptr; break;
    case TVGN_PREVIOUSVISIBLE: r = known ? model_.previous_visible(item) : nullptr; break;
    case TVGN_FIRSTVISIBLE: {
      const auto& rows = model_.visible_rows();
      // The row at the top edge, even if partly cut: a position of 40 with rows of 17 gives row 2.
      const int row = scroll_.position() / std::max(item_height(), 1);
      r = row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : nullptr;
      break;
    }
    case TVGN_LASTVISIBLE: {
      const auto& rows = model_.visible_rows();
      // The last row of the expanded tree, whether or not it is scrolled into the window.
      r = rows.empty() ? nullptr : rows.back();
      break;
    }
    default: break;
  }
  return reinterpret_cast<LRESULT>(r);
}

// A null item is allowed for the caret and the drop target, where it clears them, but not for the
// first visible item.
LRESULT TreeViewControl::select_item(UINT code, HTREEITEM item) {
  if (item && !model_.valid(item)) return FALSE;
  switch (code) {
    case TVGN_CARET: {
      // The item comes into view: its parents open, the list scrolls.
      if (item)
        for (HTREEITEM p = model_.parent(item); p; p = model_.parent(p))
          if (!model_.expanded(p)) expand(p, TVE_EXPAND, true);
      if (!select(item, TVC_UNKNOWN)) return FALSE;
      if (item) ensure_visible(item);
      return TRUE;
    }
    case TVGN_DROPHILITE:
      // Both the old and the new target are repainted, as the highlight leaves one and appears on
      // the other.
      invalidate_item(drop_hilite_);
      drop_hilite_ = item;
      invalidate_item(item);
      return TRUE;
    case TVGN_FIRSTVISIBLE: {
      if (!item) return FALSE;
      for (HTREEITEM p = model_.parent(item); p; p = model_.parent(p))
        if (!model_.expanded(p)) expand(p, TVE_EXPAND, true);
      // Opening parents has moved rows and may have made the content taller, so the scroll range
      // is renewed before the position is set.
      ensure_layout();
      scroll_to(model_.row_of(item) * item_height());
      return TRUE;
    }
    default: return FALSE;
  }
}

LRESULT TreeViewControl::get_item_rect(bool text_only, RECT* io) {
  if (!io) return FALSE;
  // The item comes in the first bytes of the rectangle.
  HTREEITEM item = nullptr;
  static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
  // Read before *io is overwritten with the result, since input and output share the same memory.
  // Copying bytes avoids reading a RECT through a pointer of another type.
  std::memcpy(&item, io, sizeof(item));
  ensure_layout();
  const int row = model_.row_of(item);
  // An item inside a collapsed branch has no rectangle.
  if (row < 0) return FALSE;
  *io = text_only ? label_rect(item, row) : row_rect(row);
  if (!text_only) io->right = client().right;
  return TRUE;
}

LRESULT TreeViewControl::hit_test(TVHITTESTINFO* io) {
  if (!io) return 0;
  io->flags = hit(io->pt, &io->hItem);
  return reinterpret_cast<LRESULT>(io->hItem);
}

LRESULT TreeViewControl::sort_children(HTREEITEM parent, PFNTVCOMPARE compare, LPARAM user) {
  if (parent == TVI_ROOT) parent = nullptr;
  if (parent && !model_.valid(parent)) return FALSE;
  bool ok;
  if (compare) {
    // The program's function receives the two items' lParam values, not their handles. An item
    // that no longer exists counts as equal.
    ok = model_.sort_children(parent, [&](HTREEITEM a, HTREEITEM b) {
      const TreeItemData* da = model_.data(a);
      const TreeItemData* db = model_.data(b);
      return da && db ? compare(da->param, db->param, user) : 0;
    });
  } else {
    ok = model_.sort_children(parent, [&](HTREEITEM a, HTREEITEM b) {
      // For callback items each comparison may ask the parent for the text, unless it lets the
      // text be stored.
      return compare_nocase(display_text(a), display_text(b));
    });
  }
  invalidate();
  return ok ? TRUE : FALSE;
}

// --- Input ---

void TreeViewControl::on_button_down(POINT p, bool double_click) {
  if (GetFocus() != hwnd_) SetFocus(hwnd_);
  // SetFocus sends messages right away, and a handler may have destroyed this window.
  if (!alive()) return;
  ensure_layout();
  switch (scroll_.hit(p)) {
    case VerticalScrollBar::Part::LineUp: scroll_to(scroll_.position() - item_height()); return;
    case VerticalScrollBar::Part::LineDown: scroll_to(scroll_.position() + item_height()); return;
    case VerticalScrollBar::Part::PageUp:
      if (scroll_.scroll(SB_PAGEUP, 0, item_height())) invalidate();
      return;
    case VerticalScrollBar::Part::PageDown:
      if (scroll_.scroll(SB_PAGEDOWN, 0, item_height())) invalidate();
      return;
    case VerticalScrollBar::Part::Thumb:
      scroll_.begin_drag(static_cast<int>(p.y));
      // press_ tells on_mouse_move to drag the thumb and on_button_up not to report a click.
      press_ = Press::Thumb;
      SetCapture(hwnd_);
      return;
    case VerticalScrollBar::Part::None: break;
  }
  HTREEITEM item = nullptr;
  const UINT flags = hit(p, &item);
  if (flags & TVHT_ONITEMBUTTON) {
    expand(item, TVE_TOGGLE, false);
    return;
  }
  if (double_click) {
    // A nonzero answer to NM_DBLCLK suppresses the toggle. press_ is not set on this path, so the
    // release that follows sends no NM_CLICK.
    if (notify(NM_DBLCLK) == 0 && alive() && (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)))
      expand(item, TVE_TOGGLE, false);
    return;
  }
  press_ = Press::Item;
  const bool full_row = (style() & TVS_FULLROWSELECT) != 0;
  // Without TVS_FULLROWSELECT only the label and icon select. Otherwise this is null, and the
  // release still sends NM_CLICK but selects nothing.
  press_item_ = (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) || (full_row && item) ? item : nullptr;
  SetCapture(hwnd_);
}

void TreeViewControl::on_mouse_move(POINT p) {
  if (press_ == Press::Thumb && scroll_.drag_to(static_cast<int>(p.y))) invalidate();
}

void TreeViewControl::on_button_up(POINT p) {
  // The press is copied and cleared before the capture is released and the parent called, so
  // messages arriving in between find no press under way.
  const Press was = press_;
  press_ = Press::None;
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (was != Press::Item) return;
  HTREEITEM item = press_item_;
  press_item_ = nullptr;
  // NM_CLICK comes before the selection moves; a nonzero answer keeps it.
  if (notify(NM_CLICK) != 0 || !alive()) return;
  // The NM_CLICK handler may have deleted the item.
  if (item && model_.valid(item)) select(item, TVC_BYMOUSE);
}

// The parent hears of the key first and may change the tree, so the caret and the rows are read
// only after that. A key either opens or closes the caret's branch or picks a target, which is
// selected at the end.
void TreeViewControl::on_key_down(UINT vk) {
  NMTVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(vk);
  notify(TVN_KEYDOWN, &kd.hdr);
  if (!alive()) return;
  HTREEITEM caret = model_.caret();
  HTREEITEM target = nullptr;
  const auto& rows = model_.visible_rows();
  if (rows.empty()) return;
  switch (vk) {
    case VK_DOWN: target = caret ? model_.next_visible(caret) : rows.front(); break;
    case VK_UP: target = caret ? model_.previous_visible(caret) : rows.front(); break;
    case VK_HOME: target = rows.front(); break;
    case VK_END: target = rows.back(); break;
    case VK_LEFT:
      if (!caret) return;
      // The first press closes an open branch and the next goes to the parent. At a root there is
      // no parent, so nothing moves.
      if (model_.expanded(caret) && !model_.children_of(caret).empty())
        expand(caret, TVE_COLLAPSE, false);
      else
        target = model_.parent(caret);
      break;
    case VK_RIGHT:
      if (!caret) return;
      // The counterpart of VK_LEFT: open first, then step to the first child. On an item without
      // children expand does nothing.
      if (!model_.expanded(caret))
        expand(caret, TVE_EXPAND, false);
      else
        target = model_.child(caret);
      break;
    case VK_ADD:
      if (caret) expand(caret, TVE_EXPAND, false);
      return;
    case VK_SUBTRACT:
      if (caret) expand(caret, TVE_COLLAPSE, false);
      return;
    case VK_RETURN: notify(NM_RETURN); return;
    default: return;
  }
  // Scrolls only if the selection really moved; the parent can refuse it.
  if (target && alive() && select(target, TVC_BYKEYBOARD)) ensure_visible(target);
}

// --- Painting ---

void TreeViewControl::paint_row(HDC dc, HTREEITEM item, int row) {
  const RECT r = row_rect(row);
  const DWORD s = style();
  const COLORREF line_colour = paint::sys(COLOR_GRAYTEXT);
  const int level = model_.level(item);
  const bool root_column = (s & TVS_LINESATROOT) && (s & (TVS_HASLINES | TVS_HASBUTTONS));
  const int x0 = indent_of(item);
  const int mid_y = (r.top + r.bottom) / 2;
  // The middle of the indent column: with x0 at 40 and an indent of 19 this is 40 - 2 - 9 = 29.
  const int button_x = x0 - kLabelPadding - indent_ / 2;
  const bool has_column = level > 0 || root_column;

  if ((s & TVS_HASLINES) && has_column) {
    // This item's elbow, and the lines of its ancestors that go on below.
    paint::dotted_horizontal(dc, button_x, x0 - kLabelPadding, mid_y, line_colour);
    const bool first_root = level == 0 && model_.previous_sibling(item) == nullptr;
    // The line starts at mid-height for the first root, which has nothing above it, and stops at
    // the elbow for a last sibling.
    paint::dotted_vertical(dc, button_x, first_root ? mid_y : r.top, model_.next_sibling(item) ? r.bottom : mid_y + 1,
                           line_colour);
    int ancestor_x = button_x - indent_;
    for (HTREEITEM a = model_.parent(item); a && (model_.level(a) > 0 || root_column); a = model_.parent(a)) {
      // An ancestor's line passes through this row only if a further sibling of that ancestor
      // follows below.
      if (model_.next_sibling(a)) paint::dotted_vertical(dc, ancestor_x, r.top, r.bottom, line_colour);
      ancestor_x -= indent_;
    }
  }
  if ((s & TVS_HASBUTTONS) && has_column && has_children(item)) {
    const int half = kButtonSize / 2;
    // The extra 1 makes the box an odd number of pixels wide, so the sign sits exactly on its
    // centre.
    const RECT box{button_x - half, mid_y - half, button_x + half + 1, mid_y + half + 1};
    paint::fill(dc, box, paint::sys(COLOR_WINDOW));
    paint::frame(dc, box, line_colour);
    const COLORREF sign = paint::sys(COLOR_WINDOWTEXT);
    paint::fill(dc, {box.left + 2, mid_y, box.right - 2, mid_y + 1}, sign);
    // The horizontal bar alone is a minus; a closed item gets this second bar to make it a plus.
    if (!model_.expanded(item)) paint::fill(dc, {button_x, box.top + 2, button_x + 1, box.bottom - 2}, sign);
  }
  if (!model_.valid(item)) return;
  const bool selected = item == model_.caret();
  const int iw = image_width();
  if (images_ && iw > 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images_, &cx, &cy);
    const int image = display_image(item, selected);
    if (!model_.valid(item)) return;
    ImageList_Draw(images_, image, dc, x0, r.top + (r.bottom - r.top - cy) / 2, ILD_TRANSPARENT);
  }
  const std::u16string t = display_text(item);
  if (!model_.valid(item)) return;
  const int lx = x0 + (iw > 0 ? iw + kImageGap : 0);
  const RECT label{lx, r.top, lx + text_width(t) + 2 * kLabelPadding, r.bottom};
  const bool highlighted = (selected && selection_shown()) || item == drop_hilite_;
  COLORREF text_colour = text_colour_ == CLR_NONE ? paint::sys(COLOR_WINDOWTEXT) : text_colour_;
  if (highlighted) {
    // The selection has the full highlight only with the focus and is otherwise shown on the
    // button face colour; a drop target is always strong.
    const bool strong = focused_ || item == drop_hilite_;
    paint::fill(dc, label, strong ? paint::sys(COLOR_HIGHLIGHT) : paint::sys(COLOR_BTNFACE));
    if (strong) text_colour = paint::sys(COLOR_HIGHLIGHTTEXT);
  }
  paint::text(dc, {label.left + kLabelPadding, label.top, label.right, label.bottom}, t, DT_LEFT, text_colour);
  if (selected && focused_) DrawFocusRect(dc, &label);
}

void TreeViewControl::paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd_, &ps);
  if (!dc) return;
  // BeginPaint and EndPaint run even with redrawing off, because they mark the area as painted;
  // without them WM_PAINT would keep coming.
  if (!redraw_) {
    EndPaint(hwnd_, &ps);
    return;
  }
  ensure_layout();
  HGDIOBJ old_font = SelectObject(dc, font());
  paint::fill(dc, ps.rcPaint, bk_colour_ == CLR_NONE ? paint::sys(COLOR_WINDOW) : bk_colour_);
  const std::uint64_t revision = model_.revision();
  // A copy, because a handler called while a row is drawn can change the model's own list.
  const std::vector<HTREEITEM> rows = model_.visible_rows();
  const int h = item_height();
  // Starts at the first row touching the damaged area: a top of 40 at position 17 gives 57 / 17 =
  // 3. The rows above are skipped.
  const int first = std::max(0, static_cast<int>(ps.rcPaint.top + scroll_.position()) / h);
  for (int row = first; row < static_cast<int>(rows.size()); ++row) {
    const RECT r = row_rect(row);
    if (r.top >= ps.rcPaint.bottom) break;
    // A handler that changed the tree ends this paint and asks for another.
    if (model_.revision() != revision) {
      invalidate();
      break;
    }
    paint_row(dc, rows[static_cast<std::size_t>(row)], row);
  }
  scroll_.draw(dc);
  // The old font goes back before EndPaint releases the device context.
  SelectObject(dc, old_font);
  EndPaint(hwnd_, &ps);
}

// --- Window ---

LRESULT TreeViewControl::on_message(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      text_height_ = text_metrics().height;
      return 0;
    case WM_SETFONT: {
      LRESULT r = 0;
      // The shared handling takes the new font first; the text height is then measured with it,
      // and row heights follow unless the program has fixed them.
      common_message(msg, wp, lp, r);
      text_height_ = text_metrics().height;
      invalidate();
      return r;
    }
    case WM_SIZE:
    case WM_STYLECHANGED: invalidate(); return 0;
    case WM_SETFOCUS:
      focused_ = true;
      // The caret's row is drawn differently with and without the focus.
      invalidate_item(model_.caret());
      notify(NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      invalidate_item(model_.caret());
      notify(NM_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: on_button_down(point_of(lp), false); return 0;
    case WM_LBUTTONDBLCLK: on_button_down(point_of(lp), true); return 0;
    case WM_MOUSEMOVE: on_mouse_move(point_of(lp)); return 0;
    case WM_LBUTTONUP: on_button_up(point_of(lp)); return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window cancels a press or a thumb drag, so a later release
      // sends no click.
      if (reinterpret_cast<HWND>(lp) != hwnd_) press_ = Press::None;
      return 0;
    case WM_KEYDOWN: on_key_down(static_cast<UINT>(wp)); return 0;
    case WM_VSCROLL:
      ensure_layout();
      if (scroll_.scroll(LOWORD(wp), static_cast<SHORT>(HIWORD(wp)), item_height())) invalidate();
      return 0;
    case WM_SETREDRAW:
      redraw_ = wp != 0;
      DefWindowProcW(hwnd_, msg, wp, lp);
      if (redraw_) invalidate();
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;

    case TVM_INSERTITEMW: return insert_item(reinterpret_cast<const TVINSERTSTRUCTW*>(lp));
    case TVM_DELETEITEM: return delete_item(reinterpret_cast<HTREEITEM>(lp));
    case TVM_EXPAND: return expand(reinterpret_cast<HTREEITEM>(lp), static_cast<UINT>(wp), true) ? TRUE : FALSE;
    case TVM_GETITEMW: return get_item(reinterpret_cast<TVITEMW*>(lp));
    case TVM_SETITEMW: return set_item(reinterpret_cast<const TVITEMW*>(lp));
    case TVM_GETNEXTITEM: return get_next_item(reinterpret_cast<HTREEITEM>(lp), static_cast<UINT>(wp));
    case TVM_SELECTITEM: return select_item(static_cast<UINT>(wp), reinterpret_cast<HTREEITEM>(lp));
    case TVM_GETITEMRECT: return get_item_rect(wp != 0, reinterpret_cast<RECT*>(lp));
    case TVM_GETCOUNT: return static_cast<LRESULT>(model_.count());
    case TVM_GETINDENT: return indent_;
    case TVM_SETINDENT:
      // The lower bound leaves room for the expand button within its column.
      indent_ = std::clamp(static_cast<int>(wp), kButtonSize + 2, 256);
      invalidate();
      return 0;
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wp == TVSIL_STATE ? state_images_ : wp == TVSIL_NORMAL ? images_ : nullptr);
    case TVM_SETIMAGELIST: {
      HIMAGELIST& slot = wp == TVSIL_STATE ? state_images_ : images_;
      // Unknown kinds are turned away before the slot is touched. The former list is returned and
      // not destroyed, so it remains the program's.
      if (wp != TVSIL_STATE && wp != TVSIL_NORMAL) return 0;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lp);
      invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETVISIBLECOUNT: return client().bottom / std::max(item_height(), 1);
    case TVM_HITTEST: return hit_test(reinterpret_cast<TVHITTESTINFO*>(lp));
    case TVM_ENSUREVISIBLE: {
      auto item = reinterpret_cast<HTREEITEM>(lp);
      if (!model_.valid(item)) return FALSE;
      // Parents are opened first, as an item in a closed branch has no row to scroll to.
      for (HTREEITEM p = model_.parent(item); p; p = model_.parent(p))
        if (!model_.expanded(p)) expand(p, TVE_EXPAND, true);
      ensure_visible(item);
      return TRUE;
    }
    case TVM_SORTCHILDREN: return sort_children(reinterpret_cast<HTREEITEM>(lp), nullptr, 0);
    case TVM_SORTCHILDRENCB: {
      const auto* cb = reinterpret_cast<const TVSORTCB*>(lp);
      if (!cb || !cb->lpfnCompare) return FALSE;
      return sort_children(cb->hParent, cb->lpfnCompare, cb->lParam);
    }
    case TVM_SETITEMHEIGHT: {
      const int old = item_height();
      const int h = static_cast<int>(static_cast<std::intptr_t>(wp));
      // -1 returns to the automatic height, stored as 0; other values are kept between 1 and 256,
      // so a request for 0 gives 1.
      item_height_ = h == -1 ? 0 : std::clamp(h, 1, 256);
      invalidate();
      return old;
    }
    case TVM_GETITEMHEIGHT: return item_height();
    case TVM_SETBKCOLOR: {
      const COLORREF old = bk_colour_;
      bk_colour_ = static_cast<COLORREF>(lp);
      invalidate();
      // Widened through a signed 32-bit value, so CLR_NONE comes back as -1 where LRESULT is wider
      // than 32 bits.
      return static_cast<LRESULT>(static_cast<std::int32_t>(old));
    }
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(static_cast<std::int32_t>(bk_colour_));
    case TVM_SETTEXTCOLOR: {
      const COLORREF old = text_colour_;
      text_colour_ = static_cast<COLORREF>(lp);
      invalidate();
      return static_cast<LRESULT>(static_cast<std::int32_t>(old));
    }
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(static_cast<std::int32_t>(text_colour_));
    default: {
      LRESULT r = 0;
      if (common_message(msg, wp, lp, r)) return r;
      return DefWindowProcW(hwnd_, msg, wp, lp);
    }
  }
}

}  // namespace kp::controls
