/*
 * Runs a list view window. Messages enter at on_message() and go to handlers that change the item
 * model, recompute layout and scroll range in relayout(), and invalidate the window for a later
 * paint(). change_states() puts selection and focus changes to the parent before applying them. A
 * notification runs the parent's code, which may delete items or destroy the window, so items are
 * looked up again by index afterwards and alive() is tested before further work on the window. A
 * child header window mirrors the model's columns, and syncing_header_ marks the changes that the
 * control itself sends to it.
 */
#include "controls/listview_control.h"

#include <algorithm>

#include "base/text.h"
#include "controls/commctrl_room.h"

namespace kp::controls {

namespace {

// Size in characters of the buffer offered to the parent for a callback text, terminator included.
constexpr int kDisplayTextMax = 260;
// Pixels added to the widest content when a column is sized automatically.
constexpr int kColumnPadding = 12;
// Texts a program hands over by pointer are read up to this many characters.
constexpr std::size_t kProgramTextLimit = 4096;

// The macros keep the sign: with the mouse captured, a point left of or above the window has
// negative coordinates.
POINT point_of(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

std::u16string program_text(LPCWSTR s) {
  // LPSTR_TEXTCALLBACKW is a marker and not an address, so it has to be caught before s is read.
  if (!s || s == LPSTR_TEXTCALLBACKW) return {};
  std::size_t n = 0;
  while (n < kProgramTextLimit && s[n]) ++n;
  // A text that reaches the limit is cut there without an error.
  return std::u16string(s, n);
}

int height_of(const RECT& r) { return static_cast<int>(r.bottom - r.top); }

}  // namespace

ListViewControl::~ListViewControl() = default;

// --- Layout ---

bool ListViewControl::report_header_shown() const {
  // relayout() reserves the strip at the top on this same condition, so the header's visibility
  // and the item area agree.
  return view() == LVS_REPORT && !(style() & LVS_NOCOLUMNHEADER);
}

int ListViewControl::header_height() const { return text_height_ + 6; }

// At least 1, because callers divide by it.
int ListViewControl::line_height() const { return std::max(layout_.row_height(), 1); }

void ListViewControl::sync_header_visibility() {
  if (!header_) return;
  const bool shown = report_header_shown();
  // IsWindowVisible() is also false while a parent window is hidden, so the header may be shown a
  // second time; SW_SHOWNA does that without activating it.
  if ((IsWindowVisible(header_) != FALSE) != shown) ShowWindow(header_, shown ? SW_SHOWNA : SW_HIDE);
}

// Has to run after a change to the client size, view, font, small or normal image list, columns or
// number of items. It places the header, gathers the metrics, lays the items out at full width
// and, if they turn out too tall, lays them out again beside a scroll bar.
void ListViewControl::relayout() {
  const RECT c = client();
  const int top = report_header_shown() ? header_height() : 0;
  if (header_ && report_header_shown()) {
    RECT hr{};
    GetWindowRect(header_, &hr);
    // Only the size is compared, since the header stays at (0, 0); one that already fits isn't
    // moved or repainted.
    if (hr.right - hr.left != c.right || hr.bottom - hr.top != top) MoveWindow(header_, 0, 0, c.right, top, TRUE);
  }
  ListMetrics m;
  m.text_height = text_height_;
  int cx = 0, cy = 0;
  // With no list, or a handle that is no longer valid, the metrics keep their default icon size.
  if (images_[LVSIL_SMALL] && ImageList_GetIconSize(images_[LVSIL_SMALL], &cx, &cy)) m.small_icon = {cx, cy};
  if (images_[LVSIL_NORMAL] && ImageList_GetIconSize(images_[LVSIL_NORMAL], &cx, &cy)) m.large_icon = {cx, cy};
  std::vector<int> widths;
  for (int i = 0; i < model_.column_count(); ++i) widths.push_back(model_.column(i)->width);
  // In a window shorter than its header the bottom is raised to the top, giving an empty area
  // instead of a negative height.
  RECT area{0, top, c.right, std::max<LONG>(c.bottom, top)};
  layout_.update(view(), area, m, model_.count(), widths);
  const int page = height_of(area);
  const bool needed = !(style() & LVS_NOSCROLL) && layout_.content_height() > page;
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  // The bar takes its width from the area, which can change how many items fit in a row, so the
  // layout is computed again. With a client width of 200 and a bar of 16, the items end at 184 and
  // the bar covers 184 to 200.
  if (needed) {
    area.right = std::max<LONG>(area.left, area.right - bar);
    layout_.update(view(), area, m, model_.count(), widths);
    scroll_.set_rect(RECT{area.right, area.top, area.right + bar, area.bottom});
  }
  const bool by_rows = view() == LVS_REPORT || view() == LVS_LIST;
  // Without a bar the content height is passed as 0, which also covers LVS_NOSCROLL with content
  // taller than the page.
  scroll_.set_metrics(needed ? layout_.content_height() : 0, page, by_rows ? layout_.row_height() : 1);
}

// --- Notifications ---

LRESULT ListViewControl::send_list_notify(UINT code, int index, int subitem, POINT at) {
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.iSubItem = subitem;
  nm.ptAction = at;
  // An index with no item, such as the -1 sent for column clicks, leaves lParam at 0.
  if (const ListItem* it = model_.item(index)) nm.lParam = it->param;
  return notify(code, &nm.hdr);
}

bool ListViewControl::send_item_changing(int index, UINT changed, UINT old_state, UINT new_state) {
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.uChanged = changed;
  nm.uOldState = old_state;
  nm.uNewState = new_state;
  if (const ListItem* it = model_.item(index)) nm.lParam = it->param;
  // True means the parent forbids the change: a nonzero answer is a veto.
  return notify(LVN_ITEMCHANGING, &nm.hdr) != 0;
}

void ListViewControl::send_item_changed(int index, UINT changed, UINT old_state, UINT new_state) {
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.uChanged = changed;
  nm.uOldState = old_state;
  nm.uNewState = new_state;
  if (const ListItem* it = model_.item(index)) nm.lParam = it->param;
  notify(LVN_ITEMCHANGED, &nm.hdr);
}

// Applies the planned changes one at a time, asking before and reporting after each. A veto skips
// only its own change and makes the result false; an item that has vanished is passed over without
// affecting the result.
bool ListViewControl::change_states(const std::vector<StateChange>& changes) {
  bool all = true;
  for (const StateChange& c : changes) {
    // A handler may have changed the item meanwhile: apply only the bits
    // this change is about, to what the item holds now.
    const ListItem* it = model_.item(c.index);
    if (!it) continue;
    // With focused as 1 and selected as 2, a plan to go from 3 to 1 concerns bit 2 only. If the
    // item holds 2 by now, it becomes 0 and doesn't get the focus back.
    const UINT bits = c.old_state ^ c.new_state;
    const UINT old_state = it->state;
    const UINT new_state = (old_state & ~bits) | (c.new_state & bits);
    if (new_state == old_state) continue;
    if (send_item_changing(c.index, LVIF_STATE, old_state, new_state)) {
      all = false;
      continue;
    }
    // The handler of LVN_ITEMCHANGING may have deleted the item.
    if (!model_.item(c.index)) continue;
    model_.apply({c.index, old_state, new_state});
    // The mark follows an item that newly gains the selection; losing it leaves the mark in place.
    if ((new_state & LVIS_SELECTED) && !(old_state & LVIS_SELECTED)) selection_mark_ = c.index;
    invalidate_item(c.index);
    send_item_changed(c.index, LVIF_STATE, old_state, new_state);
  }
  return all;
}

// An index without an item, such as -1 from a click on empty space, clears the selection but
// leaves the focus where it is.
void ListViewControl::select_only(int index) {
  const bool single = (style() & LVS_SINGLESEL) != 0;
  const bool target = model_.item(index) != nullptr;
  // The others lose the selection, and the focus when the target takes it,
  // one notification each; then the target is selected and focused.
  const UINT drop = LVIS_SELECTED | (target ? LVIS_FOCUSED : 0u);
  // The changes are collected before any is sent, because a handler could alter the model while
  // this loop is still indexing it.
  std::vector<StateChange> others;
  for (int i = 0; i < model_.count(); ++i) {
    const UINT s = model_.item(i)->state;
    if (i != index && (s & drop)) others.push_back({i, s, s & ~drop});
  }
  change_states(others);
  // The notifications just sent may have removed the target, so it is looked up again.
  if (target && model_.item(index))
    change_states(model_.plan_state(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, single));
}

// --- Texts and images ---

std::u16string ListViewControl::display_text(int index, int subitem) {
  // Stored texts are returned as they are; only an item marked for callback costs a question to
  // the parent.
  if (!model_.text_callback(index, subitem)) return std::u16string(model_.text(index, subitem));
  WCHAR buffer[kDisplayTextMax] = {};
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_TEXT;
  di.item.iItem = index;
  di.item.iSubItem = subitem;
  di.item.pszText = buffer;
  di.item.cchTextMax = kDisplayTextMax;
  if (const ListItem* it = model_.item(index)) di.item.lParam = it->param;
  notify(LVN_GETDISPINFOW, &di.hdr);
  // The parent may fill the buffer or point pszText at a string of its own.
  std::u16string t = di.item.pszText == buffer ? program_text(buffer) : program_text(di.item.pszText);
  if (t.size() >= kDisplayTextMax && di.item.pszText == buffer) t.resize(kDisplayTextMax - 1);
  // With LVIF_DI_SETITEM the parent asks for its answer to be stored in the item, provided the
  // item still exists after the handler ran.
  if ((di.item.mask & LVIF_DI_SETITEM) && model_.item(index)) model_.set_text(index, subitem, t);
  return t;
}

int ListViewControl::display_image(int index) {
  const ListItem* it = model_.item(index);
  if (!it) return -1;
  if (it->image != I_IMAGECALLBACK) return it->image;
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_IMAGE;
  di.item.iItem = index;
  di.item.lParam = it->param;
  // Preset to -1 so that a parent that doesn't answer yields no image.
  di.item.iImage = -1;
  notify(LVN_GETDISPINFOW, &di.hdr);
  if ((di.item.mask & LVIF_DI_SETITEM) && model_.item(index)) model_.item(index)->image = di.item.iImage;
  return di.item.iImage;
}

// --- Items ---

LRESULT ListViewControl::insert_item(const LVITEMW* in) {
  // Only whole items can be inserted; texts of subitems are set later through set_item().
  if (!in || in->iSubItem != 0 || in->iItem < 0) return -1;
  ListItem it;
  if (in->mask & LVIF_TEXT) {
    // The callback marker is kept as a flag, while program_text() turns the same pointer into an
    // empty string.
    it.subitems[0].text_callback = in->pszText == LPSTR_TEXTCALLBACKW;
    it.subitems[0].text = program_text(in->pszText);
  }
  if (in->mask & LVIF_IMAGE) it.image = in->iImage;
  if (in->mask & LVIF_PARAM) it.param = in->lParam;
  if (in->mask & LVIF_INDENT) it.indent = in->iIndent;
  const DWORD s = style();
  // If both sort styles are set, ascending wins; 0 asks for no sorting.
  const int order = (s & LVS_SORTASCENDING) ? 1 : (s & LVS_SORTDESCENDING) ? -1 : 0;
  // The returned position is used from here on, since in a sorted list it can differ from the one
  // requested.
  const int at = model_.insert_item(in->iItem, std::move(it), order);
  // Keeps the mark on the same item: with the mark at 4, an insertion at 2 moves it to 5.
  if (selection_mark_ >= at) ++selection_mark_;
  if ((in->mask & LVIF_STATE) && (in->state & in->stateMask)) {
    // The state it is born with: no change to report, but selection and
    // focus stay unique.
    for (const StateChange& c : model_.plan_state(at, in->state, in->stateMask, (s & LVS_SINGLESEL) != 0))
      model_.apply(c);
  }
  // Layout comes before the notification, so a handler that queries the control already sees the
  // new item in place.
  relayout();
  invalidate();
  send_list_notify(LVN_INSERTITEM, at, 0);
  return at;
}

LRESULT ListViewControl::delete_item(int index) {
  if (!model_.item(index)) return FALSE;
  // Sent while the item still exists, so the parent can read it and release what its lParam refers
  // to.
  send_list_notify(LVN_DELETEITEM, index, 0);
  // Fails if the handler has already deleted the item and none is left at this index.
  if (!model_.delete_item(index)) return FALSE;
  // Deleting the marked item clears the mark; deleting an earlier one shifts it, so with the mark
  // at 5, removing item 2 gives 4.
  if (selection_mark_ == index) selection_mark_ = -1;
  else if (selection_mark_ > index) --selection_mark_;
  if (press_item_ == index) press_item_ = -1;
  relayout();
  invalidate();
  return TRUE;
}

LRESULT ListViewControl::delete_all_items() {
  if (model_.count() > 0) {
    // A nonzero answer to LVN_DELETEALLITEMS spares the per-item ones.
    if (send_list_notify(LVN_DELETEALLITEMS, -1, 0) == 0)
      for (int i = 0; i < model_.count(); ++i) send_list_notify(LVN_DELETEITEM, i, 0);
  }
  // The items go only after the notifications, whose handlers could still read each one's lParam.
  model_.delete_all();
  selection_mark_ = -1;
  press_item_ = -1;
  // Back to the top before relayout(), so no old offset is carried into the empty list.
  scroll_.set_position(0);
  relayout();
  invalidate();
  return TRUE;
}

LRESULT ListViewControl::get_item(LVITEMW* io) {
  if (!io || !model_.item(io->iItem) || io->iSubItem < 0 || io->iSubItem > ListViewModel::kMaxSubitem) return FALSE;
  const int index = io->iItem, sub = io->iSubItem;
  if ((io->mask & LVIF_TEXT) && io->pszText && io->cchTextMax > 0) {
    const std::u16string t = display_text(index, sub);
    text::copy_to(io->pszText, static_cast<std::size_t>(io->cchTextMax), t);
  }
  // display_text() and display_image() may both notify the parent, so the item is fetched again
  // after each.
  const ListItem* it = model_.item(index);
  if (!it) return FALSE;
  if (io->mask & LVIF_IMAGE) {
    // Only the item itself can have its image supplied by the parent; a subitem with no stored
    // entry reads as image 0.
    if (sub == 0)
      io->iImage = display_image(index);
    else
      io->iImage = sub < static_cast<int>(it->subitems.size()) ? it->subitems[static_cast<std::size_t>(sub)].image : 0;
    it = model_.item(index);
    if (!it) return FALSE;
  }
  // Subitems have no lParam of their own, so the caller's field is left untouched for them.
  if ((io->mask & LVIF_PARAM) && sub == 0) io->lParam = it->param;
  if (io->mask & LVIF_STATE) io->state = it->state & io->stateMask;
  if (io->mask & LVIF_INDENT) io->iIndent = it->indent;
  return TRUE;
}

LRESULT ListViewControl::set_item(const LVITEMW* in) {
  if (!in || !model_.item(in->iItem) || in->iSubItem < 0 || in->iSubItem > ListViewModel::kMaxSubitem) return FALSE;
  const int index = in->iItem, sub = in->iSubItem;
  // Subitems carry just text and image here: they are stored without asking the parent, and other
  // mask bits have no effect.
  if (sub > 0) {
    if (in->mask & LVIF_TEXT)
      model_.set_text(index, sub, program_text(in->pszText), in->pszText == LPSTR_TEXTCALLBACKW);
    if (in->mask & LVIF_IMAGE) model_.set_subitem_image(index, sub, in->iImage);
    invalidate_item(index);
    return TRUE;
  }
  // State is left out, because change_states() sends its own pair of notifications for it at the
  // end.
  const UINT changed = in->mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
  if (changed) {
    const UINT state = model_.item(index)->state;
    // One question covers all the fields, so a veto leaves every one of them, and the state too,
    // as it was. Old and new state are equal since these fields don't touch it.
    if (send_item_changing(index, changed, state, state) || !model_.item(index)) return FALSE;
    if (in->mask & LVIF_TEXT) model_.set_text(index, 0, program_text(in->pszText), in->pszText == LPSTR_TEXTCALLBACKW);
    ListItem* it = model_.item(index);
    if (in->mask & LVIF_IMAGE) it->image = in->iImage;
    if (in->mask & LVIF_PARAM) it->param = in->lParam;
    if (in->mask & LVIF_INDENT) it->indent = in->iIndent;
    invalidate_item(index);
    send_item_changed(index, changed, state, state);
  }
  // The item is checked again because the LVN_ITEMCHANGED handler may have deleted it. A vetoed
  // state change still ends in TRUE.
  if ((in->mask & LVIF_STATE) && model_.item(index))
    change_states(model_.plan_state(index, in->state, in->stateMask, (style() & LVS_SINGLESEL) != 0));
  return TRUE;
}

LRESULT ListViewControl::get_item_text(int index, LVITEMW* io) {
  if (!io || !io->pszText || io->cchTextMax <= 0 || !model_.item(index)) return 0;
  if (io->iSubItem < 0 || io->iSubItem > ListViewModel::kMaxSubitem) return 0;
  const std::u16string t = display_text(index, io->iSubItem);
  return static_cast<LRESULT>(text::copy_to(io->pszText, static_cast<std::size_t>(io->cchTextMax), t));
}

LRESULT ListViewControl::set_item_text(int index, const LVITEMW* in) {
  if (!in) return FALSE;
  // Working on a copy leaves the caller's structure alone and makes sure only the text is set,
  // whatever its mask says.
  LVITEMW copy = *in;
  copy.mask = LVIF_TEXT;
  copy.iItem = index;
  return set_item(&copy);
}

LRESULT ListViewControl::set_item_state(int index, const LVITEMW* in) {
  // -1 is let through because this message uses it to address all items at once.
  if (!in || index < -1 || index >= model_.count()) return FALSE;
  change_states(model_.plan_state(index, in->state, in->stateMask, (style() & LVS_SINGLESEL) != 0));
  return TRUE;
}

LRESULT ListViewControl::get_next_item(int start, UINT flags) const {
  const UINT direction = flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT);
  // Without a direction this is a plain search by state, in index order.
  if (!direction) return model_.next(start, flags);
  if (start < 0 || start >= model_.count()) return -1;
  const UINT states = flags & ~direction;
  const int per_row = view() == LVS_REPORT || view() == LVS_LIST ? 1 : layout_.per_row();
  int step = 0;
  // Directions become index steps: with 4 items per row, going below from item 5 visits 9, 13 and
  // so on. Report and list views count as one item per row.
  if (direction & LVNI_BELOW) step = per_row;
  else if (direction & LVNI_ABOVE) step = -per_row;
  else if (direction & LVNI_TORIGHT) step = 1;
  else step = -1;
  // A single column has no neighbours to the left or right.
  if ((direction & (LVNI_TOLEFT | LVNI_TORIGHT)) && per_row == 1) return -1;
  for (int i = start + step; i >= 0 && i < model_.count(); i += step) {
    // Sideways searches end at the edge of the row: with 4 per row, going right from 6 tries 7,
    // then stops at 8, because 8 / 4 is 2 and 6 / 4 is 1.
    if ((direction & (LVNI_TOLEFT | LVNI_TORIGHT)) && i / per_row != start / per_row) return -1;
    // Asks for the first match after i - 1; the answer is i only if item i itself has the wanted
    // states.
    if (model_.next(i - 1, states) == i) return i;
  }
  return -1;
}

LRESULT ListViewControl::find_item(int start, const LVFINDINFOW* info) const {
  if (!info) return -1;
  ListViewModel::FindQuery query;
  query.flags = info->flags;
  query.text = program_text(info->psz);
  query.param = info->lParam;
  return model_.find(start, query);
}

LRESULT ListViewControl::ensure_visible(int index, bool partial) {
  if (!model_.item(index)) return FALSE;
  // Taken at scroll position 0, so after subtracting the area's top the edges are content offsets
  // that compare directly with the scroll position.
  const RECT r = layout_.item_rect(index, LVIR_BOUNDS, 0);
  const int top = static_cast<int>(r.top - layout_.area().top);
  const int bottom = static_cast<int>(r.bottom - layout_.area().top);
  const int pos = scroll_.position(), page = scroll_.page();
  // With partial set, a single visible pixel row of the item is enough.
  if (partial && bottom > pos && top < pos + page) return TRUE;
  // Scrolling down rounds up to whole lines so the item shows in full: with lines of 20, a page of
  // 90 and a bottom at 200, the offset 110 becomes 129 / 20 * 20 = 120.
  if (top < pos)
    scroll_to(top);
  else if (bottom > pos + page)
    scroll_to((bottom - page + line_height() - 1) / line_height() * line_height());
  return TRUE;
}

void ListViewControl::scroll_to(int position) {
  if (scroll_.set_position(position)) invalidate();
}

// --- Columns ---

LRESULT ListViewControl::insert_column(int index, const LVCOLUMNW* in) {
  if (!in || index < 0) return -1;
  ListColumn c;
  if (in->mask & LVCF_FMT) c.fmt = in->fmt;
  if (in->mask & LVCF_WIDTH) c.width = std::clamp(in->cx, 0, 32767);
  if (in->mask & LVCF_TEXT) c.text = program_text(in->pszText);
  if (in->mask & LVCF_IMAGE) c.image = in->iImage;
  // Without LVCF_SUBITEM the column shows the subitem numbered like the requested index: inserting
  // at 2 shows subitem 2.
  c.subitem = (in->mask & LVCF_SUBITEM) ? std::clamp(in->iSubItem, 0, ListViewModel::kMaxSubitem) : index;
  const int at = model_.insert_column(index, c);
  if (header_) {
    HDITEMW h{};
    h.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    // Pointing at the local text is enough, because SendMessageW returns only once the header has
    // handled the message.
    h.pszText = c.text.data();
    h.cxy = c.width;
    h.fmt = (c.fmt & (LVCFMT_JUSTIFYMASK | LVCFMT_IMAGE | LVCFMT_BITMAP_ON_RIGHT)) | HDF_STRING;
    if (in->mask & LVCF_IMAGE) {
      h.mask |= HDI_IMAGE;
      h.iImage = c.image;
    }
    // While the flag is set, on_header_notify() ignores the header, so a change made by the
    // control isn't taken for the user's or passed to the parent.
    syncing_header_ = true;
    SendMessageW(header_, HDM_INSERTITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&h));
    syncing_header_ = false;
  }
  relayout();
  invalidate();
  return at;
}

LRESULT ListViewControl::set_column(int index, const LVCOLUMNW* in) {
  ListColumn* c = model_.column(index);
  if (!in || !c) return FALSE;
  HDITEMW h{};
  std::u16string text;
  if (in->mask & LVCF_FMT) {
    c->fmt = in->fmt;
    h.mask |= HDI_FORMAT;
    h.fmt = (c->fmt & (LVCFMT_JUSTIFYMASK | LVCFMT_IMAGE | LVCFMT_BITMAP_ON_RIGHT)) | HDF_STRING;
  }
  if (in->mask & LVCF_WIDTH) {
    c->width = std::clamp(in->cx, 0, 32767);
    h.mask |= HDI_WIDTH;
    h.cxy = c->width;
  }
  if (in->mask & LVCF_TEXT) {
    c->text = program_text(in->pszText);
    // The header gets its own copy, so h.pszText doesn't point into the model.
    text = c->text;
    h.mask |= HDI_TEXT;
    h.pszText = text.data();
  }
  if (in->mask & LVCF_IMAGE) {
    c->image = in->iImage;
    h.mask |= HDI_IMAGE;
    h.iImage = c->image;
  }
  if (in->mask & LVCF_SUBITEM) c->subitem = std::clamp(in->iSubItem, 0, ListViewModel::kMaxSubitem);
  // The mask is empty when only the subitem changed, which the header has no part in.
  if (header_ && h.mask) {
    syncing_header_ = true;
    SendMessageW(header_, HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h));
    syncing_header_ = false;
  }
  relayout();
  invalidate();
  return TRUE;
}

LRESULT ListViewControl::get_column(int index, LVCOLUMNW* io) const {
  const ListColumn* c = model_.column(index);
  if (!io || !c) return FALSE;
  if (io->mask & LVCF_FMT) io->fmt = c->fmt;
  if (io->mask & LVCF_WIDTH) io->cx = c->width;
  if ((io->mask & LVCF_TEXT) && io->pszText && io->cchTextMax > 0)
    text::copy_to(io->pszText, static_cast<std::size_t>(io->cchTextMax), c->text);
  if (io->mask & LVCF_SUBITEM) io->iSubItem = c->subitem;
  if (io->mask & LVCF_IMAGE) io->iImage = c->image;
  if (io->mask & LVCF_ORDER) io->iOrder = index;
  return TRUE;
}

LRESULT ListViewControl::delete_column(int index) {
  if (!model_.delete_column(index)) return FALSE;
  if (header_) {
    // The header drops the same index as the model, which keeps the column numbers of the two
    // equal.
    syncing_header_ = true;
    SendMessageW(header_, HDM_DELETEITEM, static_cast<WPARAM>(index), 0);
    syncing_header_ = false;
  }
  relayout();
  invalidate();
  return TRUE;
}

LRESULT ListViewControl::set_column_width(int index, int width) {
  const ListColumn* c = model_.column(index);
  if (!c) return FALSE;
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    int widest = 0;
    // Copied out because display_text() may notify the parent, whose handler could change the
    // columns and leave c dangling.
    const int sub = c->subitem;
    // Measures every item, so callback texts cost one notification per item.
    for (int i = 0; i < model_.count(); ++i) widest = std::max(widest, text_width(display_text(i, sub)));
    if (sub == 0 && images_[LVSIL_SMALL]) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(images_[LVSIL_SMALL], &cx, &cy);
      widest += cx + ListViewLayout::kMargin;
    }
    // Fetched again after the notifications; the column may be gone.
    c = model_.column(index);
    if (!c) return FALSE;
    if (width == LVSCW_AUTOSIZE_USEHEADER) {
      widest = std::max(widest, text_width(c->text));
      if (index == model_.column_count() - 1) {
        // The last column takes what is left of the width.
        int used = 0;
        for (int i = 0; i < index; ++i) used += model_.column(i)->width;
        // Padding is removed here because it is added back below. With the area's right edge at
        // 300, 200 used and a widest text of 50, this is max(62, 100) - 12 = 88, and the final
        // width is 100.
        widest = std::max(widest + kColumnPadding, static_cast<int>(layout_.area().right) - used) - kColumnPadding;
      }
    }
    width = widest + kColumnPadding;
  }
  // Going through set_column() shares its clamping, header update and layout.
  LVCOLUMNW col{};
  col.mask = LVCF_WIDTH;
  col.cx = width;
  return set_column(index, &col);
}

// The previous list is handed back and not destroyed, so from then on it is the caller's to
// release.
LRESULT ListViewControl::set_image_list(int which, HIMAGELIST list) {
  if (which < LVSIL_NORMAL || which > LVSIL_STATE) return 0;
  HIMAGELIST old = images_[which];
  images_[which] = list;
  relayout();
  invalidate();
  return reinterpret_cast<LRESULT>(old);
}

LRESULT ListViewControl::sort_items(LPARAM user, PFNLVCOMPARE compare, bool by_index) {
  if (!compare) return FALSE;
  // The comparison function gets item indexes in one form and the items' lParam values in the
  // other.
  const bool ok = by_index ? model_.sort_by_index([&](int a, int b) { return compare(a, b, user); })
                           : model_.sort_by_param([&](LPARAM a, LPARAM b) { return compare(a, b, user); });
  // Sorting moves items to new indexes, so the old mark means nothing; it is set from the focused
  // item instead.
  selection_mark_ = model_.next(-1, LVNI_FOCUSED);
  invalidate();
  return ok ? TRUE : FALSE;
}

LRESULT ListViewControl::get_item_rect(int index, RECT* io, bool subitem) {
  if (!io || !model_.item(index)) return FALSE;
  // The rectangle is input as well as output: left holds the wanted part and, for subitems, top
  // holds the column. Both are read before the result overwrites them.
  const int code = static_cast<int>(io->left);
  if (code < LVIR_BOUNDS || code > LVIR_SELECTBOUNDS) return FALSE;
  if (subitem) {
    const int column = static_cast<int>(io->top);
    if (view() != LVS_REPORT || column < 0 || column >= model_.column_count()) return FALSE;
    // Column 0 honours the requested part, while the other columns return their whole cell
    // whatever the code.
    if (column == 0) {
      *io = layout_.item_rect(index, code == LVIR_BOUNDS ? LVIR_BOUNDS : code, scroll_.position());
      return TRUE;
    }
    RECT cell = layout_.subitem_rect(index, column, scroll_.position());
    *io = cell;
    return TRUE;
  }
  *io = layout_.item_rect(index, code, scroll_.position());
  return TRUE;
}

LRESULT ListViewControl::hit_test(LVHITTESTINFO* io) {
  if (!io) return -1;
  int column = -1;
  io->iItem = layout_.hit(io->pt, scroll_.position(), &io->flags, &column);
  // A point outside the columns reports subitem 0 rather than -1.
  io->iSubItem = std::max(column, 0);
  return io->iItem;
}

// --- The header ---

LRESULT ListViewControl::on_header_notify(NMHDR* hdr) {
  if (syncing_header_) return 0;
  auto* nm = reinterpret_cast<NMHEADERW*>(hdr);
  // The header has changed a width, as when the user drags a divider, so the model takes it over
  // and the items are laid out again.
  if (hdr->code == HDN_ITEMCHANGEDW && nm->pitem && (nm->pitem->mask & HDI_WIDTH)) {
    if (ListColumn* c = model_.column(nm->iItem)) {
      c->width = std::max(nm->pitem->cxy, 0);
      relayout();
      invalidate();
    }
  }
  // Read before hdr goes to the parent, whose handler could change the structure or destroy the
  // list.
  const int column = nm->iItem;
  const UINT code = hdr->code;
  // The parent hears of its list's header as if it were its own child.
  const LRESULT r = parent() ? SendMessageW(parent(), WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
  // The click is also reported in the list's own form, without an item. The parent's answer to the
  // header message is what the header gets back.
  if (code == HDN_ITEMCLICKW && alive()) send_list_notify(LVN_COLUMNCLICK, -1, column);
  return r;
}

// --- Input ---

void ListViewControl::on_scroll_bar_down(POINT p) {
  switch (scroll_.hit(p)) {
    case VerticalScrollBar::Part::LineUp: scroll_to(scroll_.position() - line_height()); break;
    case VerticalScrollBar::Part::LineDown: scroll_to(scroll_.position() + line_height()); break;
    case VerticalScrollBar::Part::PageUp:
      if (scroll_.scroll(SB_PAGEUP, 0, line_height())) invalidate();
      break;
    case VerticalScrollBar::Part::PageDown:
      if (scroll_.scroll(SB_PAGEDOWN, 0, line_height())) invalidate();
      break;
    case VerticalScrollBar::Part::Thumb:
      scroll_.begin_drag(static_cast<int>(p.y));
      press_ = Press::Thumb;
      // Capture keeps the drag going when the pointer leaves the window.
      SetCapture(hwnd_);
      break;
    case VerticalScrollBar::Part::None: break;
  }
}

void ListViewControl::on_button_down(POINT p, bool double_click) {
  if (GetFocus() != hwnd_) SetFocus(hwnd_);
  // Taking the focus sends NM_SETFOCUS, and the parent may destroy the window in reply.
  if (!alive()) return;
  // The bar is tested first so that a press on it doesn't change the selection.
  if (scroll_.hit(p) != VerticalScrollBar::Part::None) {
    on_scroll_bar_down(p);
    return;
  }
  UINT flags = 0;
  int column = -1;
  const int index = layout_.hit(p, scroll_.position(), &flags, &column);
  select_only(index);
  if (!alive()) return;
  // Partial visibility suffices here, so clicking an item that is cut off at the edge doesn't move
  // it away from under the pointer.
  if (index >= 0) ensure_visible(index, true);
  NMITEMACTIVATE na{};
  na.iItem = index;
  na.iSubItem = std::max(column, 0);
  na.ptAction = p;
  if (double_click) {
    // With no press recorded, the release that follows a double click sends no NM_CLICK.
    press_ = Press::None;
    notify(NM_DBLCLK, &na.hdr);
    if (alive() && index >= 0) notify(LVN_ITEMACTIVATE, &na.hdr);
    return;
  }
  // The click is reported on release, but with the item and point of the press, so both are
  // remembered here.
  press_ = Press::Item;
  press_item_ = index;
  press_subitem_ = na.iSubItem;
  press_point_ = p;
  SetCapture(hwnd_);
}

void ListViewControl::on_mouse_move(POINT p) {
  if (press_ == Press::Thumb && scroll_.drag_to(static_cast<int>(p.y))) invalidate();
}

void ListViewControl::on_button_up(POINT p) {
  // Saved and cleared first, because ReleaseCapture() brings a WM_CAPTURECHANGED message, whose
  // handler may reset press_ too.
  const Press was = press_;
  press_ = Press::None;
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (was != Press::Item) return;
  NMITEMACTIVATE na{};
  na.iItem = press_item_;
  na.iSubItem = press_subitem_;
  na.ptAction = press_point_;
  if (const ListItem* it = model_.item(press_item_)) na.lParam = it->param;
  notify(NM_CLICK, &na.hdr);
  if (alive() && press_item_ >= 0 && (ex_style_ & LVS_EX_ONECLICKACTIVATE)) notify(LVN_ITEMACTIVATE, &na.hdr);
}

void ListViewControl::on_key_down(UINT vk) {
  NMLVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(vk);
  notify(LVN_KEYDOWN, &kd.hdr);
  if (!alive()) return;
  // Counted after LVN_KEYDOWN, whose handler may have added or removed items.
  const int n = model_.count();
  if (n == 0) return;
  const int focus = model_.next(-1, LVNI_FOCUSED);
  const bool grid = view() == LVS_ICON || view() == LVS_SMALLICON;
  const int row = grid ? layout_.per_row() : 1;
  // A page of 100 pixels with lines of 20 and 4 items per row moves by 5 * 4 = 20 items; a page
  // shorter than a line still moves by one row.
  const int page_items = std::max(1, scroll_.page() / line_height()) * row;
  int target = focus;
  switch (vk) {
    case VK_DOWN: target = focus < 0 ? 0 : focus + row; break;
    case VK_UP: target = focus < 0 ? 0 : focus - row; break;
    case VK_RIGHT: target = grid ? (focus < 0 ? 0 : focus + 1) : focus; break;
    case VK_LEFT: target = grid ? (focus < 0 ? 0 : focus - 1) : focus; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_NEXT: target = focus < 0 ? 0 : focus + page_items; break;
    case VK_PRIOR: target = focus < 0 ? 0 : focus - page_items; break;
    // Return moves nothing: it sends NM_RETURN, then activates the focused item if there is one
    // and the window still exists.
    case VK_RETURN: {
      notify(NM_RETURN);
      if (alive() && focus >= 0) send_list_notify(LVN_ITEMACTIVATE, focus, 0);
      return;
    }
    default: return;
  }
  // Moves past either end stop at the first or last item: with 10 items in rows of 4, Down from 8
  // aims at 12 and lands on 9.
  target = std::clamp(target, 0, n - 1);
  // An unmoved focus leaves the selection as it is and sends no state notifications.
  if (target == focus) return;
  select_only(target);
  if (alive()) ensure_visible(target, false);
}

// --- Window ---

LRESULT ListViewControl::on_create() {
  // Measured first, since both the header's height and the row layout build on it.
  text_height_ = text_metrics().height;
  const DWORD header_style = WS_CHILD | HDS_HORZ | ((style() & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS) |
                             (report_header_shown() ? WS_VISIBLE : 0);
  // Created with no size; relayout() gives it one if it is shown.
  header_ = CreateWindowExW(0, WC_HEADERW, u"", header_style, 0, 0, 0, 0, hwnd_, nullptr, nullptr, nullptr);
  if (header_) SendMessageW(header_, WM_SETFONT, reinterpret_cast<WPARAM>(font()), 0);
  relayout();
  return 0;
}

LRESULT ListViewControl::on_message(UINT msg, WPARAM wp, LPARAM lp) {
  // Many messages carry an index in wParam; going through a signed type keeps -1 as -1.
  const int index = static_cast<int>(static_cast<std::intptr_t>(wp));
  switch (msg) {
    case WM_CREATE: return on_create();
    case WM_SETFONT: {
      LRESULT r = 0;
      // The new font has to be taken over before the text is measured with it.
      common_message(msg, wp, lp, r);
      text_height_ = text_metrics().height;
      if (header_) SendMessageW(header_, WM_SETFONT, wp, lp);
      relayout();
      return r;
    }
    case WM_SIZE:
    case WM_STYLECHANGED:
      // A style change can switch the view, so the header is shown or hidden before the layout is
      // worked out.
      sync_header_visibility();
      relayout();
      invalidate();
      return 0;
    case WM_DESTROY:
      // Without LVS_SHAREIMAGELISTS the control owns its lists. ImageList_Destroy() refuses the
      // device's system lists, so those survive even here.
      if (!(style() & LVS_SHAREIMAGELISTS)) {
        for (HIMAGELIST& l : images_) {
          if (l) ImageList_Destroy(l);
          l = nullptr;
        }
      }
      return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (hdr && header_ && hdr->hwndFrom == header_) return on_header_notify(hdr);
      return 0;
    }
    case WM_SETFOCUS:
      focused_ = true;
      invalidate();
      notify(NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      invalidate();
      notify(NM_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: on_button_down(point_of(lp), false); return 0;
    case WM_LBUTTONDBLCLK: on_button_down(point_of(lp), true); return 0;
    case WM_MOUSEMOVE: on_mouse_move(point_of(lp)); return 0;
    case WM_LBUTTONUP: on_button_up(point_of(lp)); return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture; losing it to another one ends a thumb drag or
      // pending click.
      if (reinterpret_cast<HWND>(lp) != hwnd_) press_ = Press::None;
      return 0;
    case WM_KEYDOWN: on_key_down(static_cast<UINT>(wp)); return 0;
    case WM_VSCROLL:
      if (scroll_.scroll(LOWORD(wp), static_cast<SHORT>(HIWORD(wp)), line_height())) invalidate();
      return 0;
    case WM_SETREDRAW:
      redraw_ = wp != 0;
      DefWindowProcW(hwnd_, msg, wp, lp);
      // Layout is brought up to date once when redrawing is turned back on.
      if (redraw_) {
        relayout();
        invalidate();
      }
      return 0;
    // Claims the background as erased and leaves all drawing to paint(), which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;

    case LVM_GETITEMCOUNT: return model_.count();
    case LVM_INSERTITEMW: return insert_item(reinterpret_cast<const LVITEMW*>(lp));
    case LVM_DELETEITEM: return delete_item(index);
    case LVM_DELETEALLITEMS: return delete_all_items();
    case LVM_GETITEMW: return get_item(reinterpret_cast<LVITEMW*>(lp));
    case LVM_SETITEMW: return set_item(reinterpret_cast<const LVITEMW*>(lp));
    case LVM_GETITEMTEXTW: return get_item_text(index, reinterpret_cast<LVITEMW*>(lp));
    case LVM_SETITEMTEXTW: return set_item_text(index, reinterpret_cast<const LVITEMW*>(lp));
    case LVM_SETITEMSTATE: return set_item_state(index, reinterpret_cast<const LVITEMW*>(lp));
    case LVM_GETITEMSTATE: return static_cast<LRESULT>(model_.state(index, static_cast<UINT>(lp)));
    case LVM_GETNEXTITEM: return get_next_item(index, static_cast<UINT>(LOWORD(lp)));
    case LVM_GETSELECTEDCOUNT: return model_.selected_count();
    case LVM_GETSELECTIONMARK: return selection_mark_;
    case LVM_SETSELECTIONMARK: {
      const int old = selection_mark_;
      // A mark outside -1 to count - 1 is ignored, and the old one is returned either way.
      selection_mark_ = static_cast<int>(lp) >= -1 && static_cast<int>(lp) < model_.count() ? static_cast<int>(lp) : old;
      return old;
    }
    case LVM_FINDITEMW: return find_item(index, reinterpret_cast<const LVFINDINFOW*>(lp));
    case LVM_ENSUREVISIBLE: return ensure_visible(index, lp != 0);
    case LVM_SORTITEMS: return sort_items(static_cast<LPARAM>(wp), reinterpret_cast<PFNLVCOMPARE>(lp), false);
    case LVM_SORTITEMSEX: return sort_items(static_cast<LPARAM>(wp), reinterpret_cast<PFNLVCOMPARE>(lp), true);
    case LVM_INSERTCOLUMNW: return insert_column(index, reinterpret_cast<const LVCOLUMNW*>(lp));
    case LVM_SETCOLUMNW: return set_column(index, reinterpret_cast<const LVCOLUMNW*>(lp));
    case LVM_GETCOLUMNW: return get_column(index, reinterpret_cast<LVCOLUMNW*>(lp));
    case LVM_DELETECOLUMN: return delete_column(index);
    case LVM_GETCOLUMNWIDTH: return model_.column(index) ? model_.column(index)->width : 0;
    // The width is the signed low word, so LVSCW_AUTOSIZE, sent as 0xFFFF, arrives as -1.
    case LVM_SETCOLUMNWIDTH: return set_column_width(index, static_cast<int>(static_cast<SHORT>(LOWORD(lp))));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(header_);
    case LVM_SETIMAGELIST: return set_image_list(index, reinterpret_cast<HIMAGELIST>(lp));
    case LVM_GETIMAGELIST:
      return index >= LVSIL_NORMAL && index <= LVSIL_STATE ? reinterpret_cast<LRESULT>(images_[index]) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = ex_style_;
      // A mask of 0 replaces all the bits. Otherwise only masked bits change: old 0x21 with mask
      // 0x20 and value 0 gives 0x01.
      const DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFFu;
      ex_style_ = (ex_style_ & ~mask) | (static_cast<DWORD>(lp) & mask);
      invalidate();
      return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(ex_style_);
    case LVM_GETITEMRECT: return get_item_rect(index, reinterpret_cast<RECT*>(lp), false);
    case LVM_GETSUBITEMRECT: return get_item_rect(index, reinterpret_cast<RECT*>(lp), true);
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: return hit_test(reinterpret_cast<LVHITTESTINFO*>(lp));
    case LVM_GETTOPINDEX:
      // The offset in whole lines: scrolled by 60 with lines of 20, the top item is 3.
      return view() == LVS_REPORT || view() == LVS_LIST ? std::min(scroll_.position() / line_height(), model_.count())
                                                         : 0;
    case LVM_GETCOUNTPERPAGE: {
      const int rows = std::max(1, scroll_.page() / line_height());
      return view() == LVS_REPORT || view() == LVS_LIST ? rows : rows * layout_.per_row();
    }
    case LVM_GETORIGIN: {
      auto* p = reinterpret_cast<POINT*>(lp);
      if (!p || view() == LVS_REPORT || view() == LVS_LIST) return FALSE;
      *p = POINT{0, scroll_.position()};
      return TRUE;
    }
    case LVM_GETITEMPOSITION: {
      auto* p = reinterpret_cast<POINT*>(lp);
      if (!p || !model_.item(index)) return FALSE;
      const RECT r = layout_.item_rect(index, LVIR_BOUNDS, scroll_.position());
      *p = POINT{r.left, r.top};
      return TRUE;
    }
    case LVM_SETITEMPOSITION: return FALSE;  // items are always arranged
    case LVM_ARRANGE: return TRUE;
    case LVM_GETITEMSPACING: return MAKELONG(layout_.cell().cx, layout_.cell().cy);
    case LVM_GETSTRINGWIDTHW: return text_width(program_text(reinterpret_cast<LPCWSTR>(lp)));
    case LVM_GETVIEWRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r || view() == LVS_REPORT) return FALSE;
      const RECT a = layout_.area();
      *r = RECT{a.left, a.top - scroll_.position(), a.right, a.top - scroll_.position() + layout_.content_height()};
      return TRUE;
    }
    // Scrolls vertically only; the horizontal amount in wParam is unused.
    case LVM_SCROLL: scroll_to(scroll_.position() + static_cast<int>(lp)); return TRUE;
    case LVM_REDRAWITEMS:
      // The last index is included, and a range reaching outside the list is cut to the items that
      // exist.
      for (int i = std::max(index, 0); i <= static_cast<int>(lp) && i < model_.count(); ++i) invalidate_item(i);
      return TRUE;
    case LVM_UPDATE:
      relayout();
      invalidate_item(index);
      return TRUE;
    // Accepted without effect, as items are stored one by one when inserted.
    case LVM_SETITEMCOUNT: return TRUE;
    case LVM_GETCALLBACKMASK: return 0;
    case LVM_SETCALLBACKMASK: return lp == 0 ? TRUE : FALSE;  // states always live in the items
    case LVM_SETBKCOLOR:
      bk_colour_ = static_cast<COLORREF>(lp);
      invalidate();
      return TRUE;
    // CLR_DEFAULT is resolved when asked, so the answer follows the current system colour.
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(bk_colour_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : bk_colour_);
    case LVM_SETTEXTCOLOR:
      text_colour_ = static_cast<COLORREF>(lp);
      invalidate();
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return static_cast<LRESULT>(text_colour_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : text_colour_);
    case LVM_SETTEXTBKCOLOR:
      text_bk_colour_ = static_cast<COLORREF>(lp);
      invalidate();
      return TRUE;
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(text_bk_colour_);
    default: {
      LRESULT r = 0;
      // Messages not handled above go to the shared control handling first, and to the default
      // window procedure if that declines them.
      if (common_message(msg, wp, lp, r)) return r;
      return DefWindowProcW(hwnd_, msg, wp, lp);
    }
  }
}

}  // namespace kp::controls
