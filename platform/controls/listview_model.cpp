/*
 * Keeps columns and items in vectors and carries out the edits, state rules, searches and sorts on
 * them. A state change takes two steps: plan_state works out the changes without touching an item,
 * and apply writes them one at a time, which leaves the caller room to act in between. Edits of
 * columns, texts, images and item order raise revision_, and sort compares it to notice that its
 * callback altered the list. The pointers from item and column lead into the vectors, so they must
 * not be kept across an insertion, deletion or sort.
 */
#include "controls/listview_model.h"

#include <algorithm>

#include "base/text.h"
#include "controls/commctrl_sort.h"

namespace kp::controls {

namespace {

// Compares folded characters one by one; when one text is the start of the other, the shorter
// comes first, so "ab" sorts before "ABC".
int compare_nocase(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = text::fold(a[i]), y = text::fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool starts_with_nocase(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && text::equal_nocase(s.substr(0, prefix.size()), prefix);
}

constexpr UINT kNextStates = LVNI_SELECTED | LVNI_FOCUSED | LVNI_CUT | LVNI_DROPHILITED;

// Translates search flags to item state bits. Without a state flag the result is 0, which next
// treats as a match for every item.
UINT states_of(UINT flags) {
  UINT s = 0;
  if (flags & LVNI_SELECTED) s |= LVIS_SELECTED;
  if (flags & LVNI_FOCUSED) s |= LVIS_FOCUSED;
  if (flags & LVNI_CUT) s |= LVIS_CUT;
  if (flags & LVNI_DROPHILITED) s |= LVIS_DROPHILITED;
  return s;
}

}  // namespace

// --- Columns ---

int ListViewModel::insert_column(int index, ListColumn column) {
  index = std::clamp(index, 0, column_count());
  columns_.insert(columns_.begin() + index, std::move(column));
  ++revision_;
  return index;
}

bool ListViewModel::delete_column(int index) {
  if (index < 0 || index >= column_count()) return false;
  const int subitem = columns_[static_cast<std::size_t>(index)].subitem;
  // The subitem number was copied first, because the erase destroys the column that held it. A
  // column showing subitem 0 leaves the item texts alone, since entry 0 is the item's own text and
  // has to exist.
  columns_.erase(columns_.begin() + index);
  // The column's texts go with it; later subitems move down one place.
  if (subitem > 0) {
    for (auto& it : items_)
      if (subitem < static_cast<int>(it.subitems.size())) it.subitems.erase(it.subitems.begin() + subitem);
    // Renumbering keeps each remaining column on its own text: after subitem 1 is removed, the
    // text at 2 sits at 1, and the column that showed 2 now shows 1.
    for (auto& c : columns_)
      if (c.subitem > subitem) --c.subitem;
  }
  ++revision_;
  return true;
}

ListColumn* ListViewModel::column(int index) {
  return index >= 0 && index < column_count() ? &columns_[static_cast<std::size_t>(index)] : nullptr;
}

const ListColumn* ListViewModel::column(int index) const {
  return index >= 0 && index < column_count() ? &columns_[static_cast<std::size_t>(index)] : nullptr;
}

// --- Items ---

int ListViewModel::insert_item(int index, ListItem item, int sort_order) {
  // Entry 0 must exist in every item, because the sorted insertion and find read subitems[0]
  // without a check.
  if (item.subitems.empty()) item.subitems.resize(1);
  if (sort_order != 0) {
    // After the equal ones, so that equal texts keep their insertion order.
    const std::u16string_view key = item.subitems[0].text;
    index = 0;
    while (index < count()) {
      const int c = compare_nocase(items_[static_cast<std::size_t>(index)].subitems[0].text, key);
      // Stops at the first item that belongs after the new one. Inserting "B" in ascending order
      // into "a", "b", "c" passes "a" and the equal "b", stops at "c" and gives index 2. The scan
      // relies on the items already being in this order.
      if (sort_order > 0 ? c > 0 : c < 0) break;
      ++index;
    }
  }
  index = std::clamp(index, 0, count());
  items_.insert(items_.begin() + index, std::move(item));
  ++revision_;
  return index;
}

bool ListViewModel::delete_item(int index) {
  if (index < 0 || index >= count()) return false;
  items_.erase(items_.begin() + index);
  ++revision_;
  return true;
}

void ListViewModel::delete_all() {
  items_.clear();
  ++revision_;
}

ListItem* ListViewModel::item(int index) {
  return index >= 0 && index < count() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

const ListItem* ListViewModel::item(int index) const {
  return index >= 0 && index < count() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

// The view points into the item's own string, so copy it if the list may change before it is used.
// A missing item or subitem gives an empty view.
std::u16string_view ListViewModel::text(int index, int subitem) const {
  const ListItem* it = item(index);
  if (!it || subitem < 0 || subitem >= static_cast<int>(it->subitems.size())) return {};
  return it->subitems[static_cast<std::size_t>(subitem)].text;
}

bool ListViewModel::text_callback(int index, int subitem) const {
  const ListItem* it = item(index);
  if (!it || subitem < 0 || subitem >= static_cast<int>(it->subitems.size())) return false;
  return it->subitems[static_cast<std::size_t>(subitem)].text_callback;
}

bool ListViewModel::set_text(int index, int subitem, std::u16string_view text, bool callback) {
  ListItem* it = item(index);
  if (!it || subitem < 0 || subitem > kMaxSubitem) return false;
  // The subitem list grows on demand, and the kMaxSubitem check above holds it to 256 entries. The
  // gaps filled on the way have empty texts.
  if (subitem >= static_cast<int>(it->subitems.size())) it->subitems.resize(static_cast<std::size_t>(subitem) + 1);
  auto& s = it->subitems[static_cast<std::size_t>(subitem)];
  // A text supplied by the parent is not stored, so text returns an empty view for it and
  // text_callback tells the two cases apart.
  s.text.assign(callback ? std::u16string_view() : text);
  s.text_callback = callback;
  ++revision_;
  return true;
}

bool ListViewModel::set_subitem_image(int index, int subitem, int image) {
  ListItem* it = item(index);
  if (!it || subitem < 0 || subitem > kMaxSubitem) return false;
  // The item's own image is kept in ListItem, not in subitem entry 0.
  if (subitem == 0) {
    it->image = image;
  } else {
    if (subitem >= static_cast<int>(it->subitems.size())) it->subitems.resize(static_cast<std::size_t>(subitem) + 1);
    it->subitems[static_cast<std::size_t>(subitem)].image = image;
  }
  ++revision_;
  return true;
}

// --- States ---

UINT ListViewModel::state(int index, UINT mask) const {
  const ListItem* it = item(index);
  return it ? it->state & mask : 0;
}

// Works on a copy of all states and reports the differences, so an item that already has the
// wanted state yields no change. An index below -1 or past the end yields none either.
std::vector<StateChange> ListViewModel::plan_state(int index, UINT state, UINT mask, bool single_select) const {
  std::vector<StateChange> out;
  if (index < -1 || index >= count()) return out;
  std::vector<UINT> next(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) next[i] = items_[i].state;
  // Bits outside the mask survive: state 3 set to 0 under mask 1 becomes 2.
  auto set = [&](std::size_t i) { next[i] = (next[i] & ~mask) | (state & mask); };
  if (index == -1) {
    for (std::size_t i = 0; i < next.size(); ++i) set(i);
    // A single-selection list keeps one selected item at most, and every
    // list one focused item at most: the first one asked for.
    bool kept_selected = false, kept_focus = false;
    for (std::size_t i = 0; i < next.size(); ++i) {
      if (single_select && (next[i] & LVIS_SELECTED)) {
        if (kept_selected) next[i] &= ~LVIS_SELECTED;
        kept_selected = true;
      }
      if (next[i] & LVIS_FOCUSED) {
        if (kept_focus) next[i] &= ~LVIS_FOCUSED;
        kept_focus = true;
      }
    }
  } else {
    const auto target = static_cast<std::size_t>(index);
    set(target);
    for (std::size_t i = 0; i < next.size(); ++i) {
      if (i == target) continue;
      // Other items lose selection or focus only if this call sets that bit on the target;
      // clearing a bit, or leaving it out of the mask, displaces nobody. In a single-selection
      // list with item 0 selected, selecting item 2 reports item 2 gaining the bit, then item 0
      // losing it.
      if (single_select && (next[target] & LVIS_SELECTED) && (mask & LVIS_SELECTED)) next[i] &= ~LVIS_SELECTED;
      if ((next[target] & LVIS_FOCUSED) && (mask & LVIS_FOCUSED)) next[i] &= ~LVIS_FOCUSED;
    }
    // The changed item first, then the others it displaced, in order.
    if (next[target] != items_[target].state)
      out.push_back({index, items_[target].state, next[target]});
    for (std::size_t i = 0; i < next.size(); ++i)
      if (i != target && next[i] != items_[i].state) out.push_back({static_cast<int>(i), items_[i].state, next[i]});
    return out;
  }
  for (std::size_t i = 0; i < next.size(); ++i)
    if (next[i] != items_[i].state) out.push_back({static_cast<int>(i), items_[i].state, next[i]});
  return out;
}

// Writes the complete new state, so the plan should be applied before the item's state changes in
// another way. revision_ stays as it is, so this does not stop a running sort or paint.
void ListViewModel::apply(const StateChange& change) {
  if (ListItem* it = item(change.index)) it->state = change.new_state;
}

int ListViewModel::selected_count() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                        [](const ListItem& it) { return (it.state & LVIS_SELECTED) != 0; }));
}

int ListViewModel::next(int start, UINT flags) const {
  const UINT wanted = states_of(flags & kNextStates);
  for (int i = std::max(start + 1, 0); i < count(); ++i)
    if ((items_[static_cast<std::size_t>(i)].state & wanted) == wanted) return i;
  return -1;
}

int ListViewModel::find(int start, const FindQuery& query) const {
  const int n = count();
  if (n == 0) return -1;
  const int first = std::clamp(start + 1, 0, n);
  // With LVFI_WRAP every item is visited once, the start item last: from start 2 of 5 the order is
  // 3, 4, 0, 1, 2. Without it the search ends at the last item.
  const int steps = (query.flags & LVFI_WRAP) ? n : n - first;
  for (int k = 0; k < steps; ++k) {
    const int i = (first + k) % n;
    const ListItem& it = items_[static_cast<std::size_t>(i)];
    // LVFI_PARAM takes precedence, and the text is then not looked at. A query with none of these
    // flags matches nothing.
    if (query.flags & LVFI_PARAM) {
      if (it.param == query.param) return i;
    } else if (query.flags & (LVFI_STRING | LVFI_PARTIAL)) {
      const std::u16string_view t = it.subitems[0].text;
      if ((query.flags & LVFI_PARTIAL) ? starts_with_nocase(t, query.text) : text::equal_nocase(t, query.text))
        return i;
    }
  }
  return -1;
}

// --- Sorting ---

bool ListViewModel::sort_by_param(const ParamCompare& compare) {
  // The item data is copied up front because the callback may change the list during the sort; the
  // comparisons then read this copy and not items_.
  std::vector<LPARAM> params(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) params[i] = items_[i].param;
  return sort([&](int a, int b) {
    return compare(params[static_cast<std::size_t>(a)], params[static_cast<std::size_t>(b)]);
  });
}

bool ListViewModel::sort_by_index(const IndexCompare& compare) {
  // The callback sees the indexes the items have before the sort.
  return sort(compare);
}

bool ListViewModel::sort(const std::function<int(int, int)>& compare) {
  const std::uint64_t before = revision_;
  const std::size_t n = items_.size();
  std::vector<int> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
  // Only the index list is rearranged while callbacks run. The items move after the merge has
  // succeeded, so stopping early leaves them in their old order.
  if (!stable_merge_sort(order, compare, [&] { return revision_ != before || items_.size() != n; })) return false;
  std::vector<ListItem> sorted;
  sorted.reserve(n);
  // Each entry of order is an old index: order 2, 0, 1 puts old item 2 first. Whole items move, so
  // states and item data travel with the texts.
  for (int i : order) sorted.push_back(std::move(items_[static_cast<std::size_t>(i)]));
  items_ = std::move(sorted);
  ++revision_;
  return true;
}

}  // namespace kp::controls
