/*
 * Keeps a tree of items by handle, with the selected item and the list of rows currently shown.
 * Items are owned by one map, and parent links and child lists hold only handles, so lookups go
 * through that map and an unknown handle yields null, false, -1 or an empty list. Structural
 * edits, sorts and expansion changes end in changed(), which advances the revision and drops the
 * cached rows; the next row query rebuilds them. Moving the selection advances the revision alone,
 * since it doesn't affect which rows are shown.
 */
#include "controls/treeview_model.h"

#include <algorithm>

#include "base/text.h"
#include "controls/commctrl_sort.h"

namespace kp::controls {

namespace {

std::uintptr_t key(HTREEITEM h) { return reinterpret_cast<std::uintptr_t>(h); }

bool is_root_marker(HTREEITEM h) { return h == nullptr || h == TVI_ROOT; }

// Compares code unit by code unit after folding, with no locale rules. When one text is a prefix
// of the other, the shorter sorts first: "ab" against "ABC" gives -1.
int compare_nocase(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = text::fold(a[i]), y = text::fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Lets children_of return a reference even for an unknown handle.
const std::vector<HTREEITEM> kNone;

}  // namespace

TreeViewModel::Node* TreeViewModel::node(HTREEITEM item) {
  auto it = nodes_.find(key(item));
  return it == nodes_.end() ? nullptr : it->second.get();
}

const TreeViewModel::Node* TreeViewModel::node(HTREEITEM item) const {
  auto it = nodes_.find(key(item));
  return it == nodes_.end() ? nullptr : it->second.get();
}

std::vector<HTREEITEM>* TreeViewModel::siblings_of(HTREEITEM parent) {
  if (is_root_marker(parent)) return &roots_;
  Node* p = node(parent);
  return p ? &p->children : nullptr;
}

// The parent and the position are checked before a handle is taken, so a failed insert leaves the
// tree and next_handle_ untouched.
HTREEITEM TreeViewModel::insert(HTREEITEM parent, HTREEITEM after, TreeItemData data) {
  if (is_root_marker(parent)) parent = nullptr;
  std::vector<HTREEITEM>* siblings = siblings_of(parent);
  if (!siblings) return nullptr;
  std::size_t at = siblings->size();
  if (after == TVI_FIRST) {
    at = 0;
  } else if (after == TVI_SORT) {
    // Stops at the first sibling with a greater text. Inserting "pear" into "Apple", "Pear",
    // "Plum" passes the equal text and gives position 2. The scan assumes the siblings are already
    // in order.
    at = 0;
    while (at < siblings->size() && compare_nocase(node((*siblings)[at])->data.text, data.text) <= 0) ++at;
  } else if (after != TVI_LAST && after != nullptr) {
    auto it = std::find(siblings->begin(), siblings->end(), after);
    if (it == siblings->end()) return nullptr;
    at = static_cast<std::size_t>(it - siblings->begin()) + 1;
  }
  // Only the caret carries the selected state; expansion is what the
  // program asks for, later.
  data.state &= ~TVIS_SELECTED;
  auto handle = reinterpret_cast<HTREEITEM>(next_handle_);
  next_handle_ += 4;
  auto n = std::make_unique<Node>();
  n->data = std::move(data);
  n->parent = parent;
  nodes_.emplace(key(handle), std::move(n));
  siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(at), handle);
  changed();
  return handle;
}

// Post-order walk that recurses once per level, so its stack use grows with the depth of the tree.
void TreeViewModel::collect(HTREEITEM item, std::vector<HTREEITEM>& out) const {
  const Node* n = node(item);
  if (!n) return;
  for (HTREEITEM c : n->children) collect(c, out);
  out.push_back(item);
}

std::vector<HTREEITEM> TreeViewModel::remove(HTREEITEM item) {
  std::vector<HTREEITEM> removed;
  if (is_root_marker(item)) {
    for (HTREEITEM r : roots_) collect(r, removed);
    nodes_.clear();
    roots_.clear();
    caret_ = nullptr;
    changed();
    return removed;
  }
  Node* n = node(item);
  if (!n) return removed;
  collect(item, removed);
  // The parent's list must be found before the loop below, which destroys the node n points to.
  std::vector<HTREEITEM>* siblings = siblings_of(n->parent);
  if (siblings) siblings->erase(std::remove(siblings->begin(), siblings->end(), item), siblings->end());
  for (HTREEITEM h : removed) {
    // The caret may be anywhere in the removed subtree, so each handle is compared, not just the
    // item itself.
    if (h == caret_) caret_ = nullptr;
    nodes_.erase(key(h));
  }
  changed();
  return removed;
}

bool TreeViewModel::valid(HTREEITEM item) const { return node(item) != nullptr; }

// The pointer stays good until the item is removed, as each node has its own allocation. Writing
// through it neither advances the revision nor drops the cached rows; set_expanded does both when
// the state changes.
TreeItemData* TreeViewModel::data(HTREEITEM item) {
  Node* n = node(item);
  return n ? &n->data : nullptr;
}

const TreeItemData* TreeViewModel::data(HTREEITEM item) const {
  const Node* n = node(item);
  return n ? &n->data : nullptr;
}

HTREEITEM TreeViewModel::parent(HTREEITEM item) const {
  const Node* n = node(item);
  return n ? n->parent : nullptr;
}

HTREEITEM TreeViewModel::child(HTREEITEM item) const {
  const auto& c = children_of(is_root_marker(item) ? nullptr : item);
  return c.empty() ? nullptr : c.front();
}

const std::vector<HTREEITEM>& TreeViewModel::children_of(HTREEITEM item) const {
  if (is_root_marker(item)) return roots_;
  const Node* n = node(item);
  return n ? n->children : kNone;
}

HTREEITEM TreeViewModel::next_sibling(HTREEITEM item) const {
  const Node* n = node(item);
  if (!n) return nullptr;
  const auto& s = children_of(n->parent);
  auto it = std::find(s.begin(), s.end(), item);
  return it != s.end() && it + 1 != s.end() ? *(it + 1) : nullptr;
}

HTREEITEM TreeViewModel::previous_sibling(HTREEITEM item) const {
  const Node* n = node(item);
  if (!n) return nullptr;
  const auto& s = children_of(n->parent);
  auto it = std::find(s.begin(), s.end(), item);
  return it != s.end() && it != s.begin() ? *(it - 1) : nullptr;
}

// Counts nodes up to the root: a root gives 0, its child 1, and an unknown handle stays at -1.
int TreeViewModel::level(HTREEITEM item) const {
  int l = -1;
  for (const Node* n = node(item); n; n = node(n->parent)) ++l;
  return l;
}

// An item does not count as its own ancestor.
bool TreeViewModel::ancestor_of(HTREEITEM ancestor, HTREEITEM item) const {
  for (HTREEITEM p = parent(item); p; p = parent(p))
    if (p == ancestor) return true;
  return false;
}

const std::vector<HTREEITEM>& TreeViewModel::visible_rows() const {
  if (rows_valid_) return rows_;
  rows_.clear();
  row_index_.clear();
  row_index_.reserve(nodes_.size());
  // Depth first without recursion: a deep tree cannot exhaust the stack.
  std::vector<std::pair<const std::vector<HTREEITEM>*, std::size_t>> stack{{&roots_, 0}};
  while (!stack.empty()) {
    auto& [list, pos] = stack.back();
    if (pos >= list->size()) {
      stack.pop_back();
      continue;
    }
    // The position advances before any push, because push_back can move the stack's storage and
    // leave list and pos dangling. With roots A (expanded, child B) and C, the rows become A, B, C
    // at 0, 1, 2.
    HTREEITEM h = (*list)[pos++];
    row_index_[h] = static_cast<int>(rows_.size());
    rows_.push_back(h);
    const Node* n = node(h);
    if (n && (n->data.state & TVIS_EXPANDED) && !n->children.empty()) stack.push_back({&n->children, 0});
  }
  rows_valid_ = true;
  return rows_;
}

int TreeViewModel::row_of(HTREEITEM item) const {
  // Called for its side effect: it refreshes row_index_ if the rows are stale.
  visible_rows();
  auto it = row_index_.find(item);
  return it == row_index_.end() ? -1 : it->second;
}

HTREEITEM TreeViewModel::next_visible(HTREEITEM item) const {
  const int r = row_of(item);
  const auto& rows = visible_rows();
  return r >= 0 && r + 1 < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r) + 1] : nullptr;
}

HTREEITEM TreeViewModel::previous_visible(HTREEITEM item) const {
  const int r = row_of(item);
  return r > 0 ? visible_rows()[static_cast<std::size_t>(r) - 1] : nullptr;
}

bool TreeViewModel::expanded(HTREEITEM item) const {
  const Node* n = node(item);
  return n && (n->data.state & TVIS_EXPANDED);
}

// TVIS_EXPANDEDONCE survives a collapse. Repeating the current state changes nothing, so the
// revision and the cached rows stay.
void TreeViewModel::set_expanded(HTREEITEM item, bool expanded) {
  Node* n = node(item);
  if (!n) return;
  const UINT before = n->data.state;
  if (expanded)
    n->data.state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else
    n->data.state &= ~TVIS_EXPANDED;
  if (n->data.state != before) changed();
}

// Null clears the selection; an unknown handle leaves it as it was. The old item loses its flag
// first, so selecting the same item again still ends with the flag set.
void TreeViewModel::set_caret(HTREEITEM item) {
  if (item && !valid(item)) return;
  if (Node* old = node(caret_)) old->data.state &= ~TVIS_SELECTED;
  caret_ = item;
  if (Node* now = node(caret_)) now->data.state |= TVIS_SELECTED;
  ++revision_;
}

bool TreeViewModel::sort_children(HTREEITEM parent, const Compare& compare) {
  std::vector<HTREEITEM>* siblings = siblings_of(parent);
  if (!siblings) return false;
  const std::uint64_t before = revision_;
  // Sorts a copy, as the callback may edit the tree. If it removed the parent, siblings would
  // dangle, so that pointer is written only after the sort reports success. A set_caret call in
  // the callback also advances the revision and so counts as a change.
  std::vector<HTREEITEM> order = *siblings;
  if (!stable_merge_sort(order, compare, [&] { return revision_ != before; })) return false;
  *siblings = std::move(order);
  changed();
  return true;
}

}  // namespace kp::controls
