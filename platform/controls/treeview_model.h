// What a tree view holds: items in a tree with their texts, images, item
// data, child counts and states, the caret (selected item), navigation and
// the list of rows that expanded parents make visible. The window
// (TreeViewControl) adds the notifications around the changes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ce/commctrl.h"

namespace kp::controls {

struct TreeItemData {
  std::u16string text;
  bool text_callback = false;  // the parent supplies the text (TVN_GETDISPINFO)
  int image = 0;               // I_IMAGECALLBACK: the parent supplies it
  int selected_image = 0;
  // Children the item says it has: kCountChildren (count the real ones),
  // I_CHILDRENCALLBACK (asked of the parent), 0 none, 1 some.
  static constexpr int kCountChildren = -2;
  int children = kCountChildren;
  LPARAM param = 0;
  UINT state = 0;
};

class TreeViewModel {
 public:
  // `parent` null or TVI_ROOT: a root item. `after`: TVI_FIRST, TVI_LAST,
  // TVI_SORT (by text, ignoring case, after equal texts) or a child of
  // `parent`. Null for a bad parent or after.
  HTREEITEM insert(HTREEITEM parent, HTREEITEM after, TreeItemData data);
  // Removes the item and everything below it (null or TVI_ROOT: every item),
  // returning the removed handles, children before their parent.
  std::vector<HTREEITEM> remove(HTREEITEM item);
  bool valid(HTREEITEM item) const;
  TreeItemData* data(HTREEITEM item);
  const TreeItemData* data(HTREEITEM item) const;
  std::size_t count() const { return nodes_.size(); }

  // Navigation; null when there is no such item.
  HTREEITEM root() const { return roots_.empty() ? nullptr : roots_.front(); }
  HTREEITEM parent(HTREEITEM item) const;
  HTREEITEM child(HTREEITEM item) const;  // null or TVI_ROOT: the first root
  HTREEITEM next_sibling(HTREEITEM item) const;
  HTREEITEM previous_sibling(HTREEITEM item) const;
  const std::vector<HTREEITEM>& children_of(HTREEITEM item) const;  // null: the roots
  int level(HTREEITEM item) const;  // 0 for a root
  bool ancestor_of(HTREEITEM ancestor, HTREEITEM item) const;

  // The rows shown: every item whose ancestors are all expanded, in order.
  const std::vector<HTREEITEM>& visible_rows() const;
  int row_of(HTREEITEM item) const;  // -1 when not shown
  HTREEITEM next_visible(HTREEITEM item) const;
  HTREEITEM previous_visible(HTREEITEM item) const;

  bool expanded(HTREEITEM item) const;
  void set_expanded(HTREEITEM item, bool expanded);

  // The selected item (TVGN_CARET); the model keeps TVIS_SELECTED with it.
  HTREEITEM caret() const { return caret_; }
  void set_caret(HTREEITEM item);

  // Stable sort of the item's children (null: the roots). Returns false with
  // the order unchanged when the callback changed the tree while asked.
  using Compare = std::function<int(HTREEITEM a, HTREEITEM b)>;
  bool sort_children(HTREEITEM parent, const Compare& compare);

  std::uint64_t revision() const { return revision_; }

 private:
  struct Node {
    TreeItemData data;
    HTREEITEM parent = nullptr;
    std::vector<HTREEITEM> children;
  };
  Node* node(HTREEITEM item);
  const Node* node(HTREEITEM item) const;
  std::vector<HTREEITEM>* siblings_of(HTREEITEM parent);
  void collect(HTREEITEM item, std::vector<HTREEITEM>& out) const;
  void changed() {
    ++revision_;
    rows_valid_ = false;
  }

  std::map<std::uintptr_t, std::unique_ptr<Node>> nodes_;
  std::vector<HTREEITEM> roots_;
  HTREEITEM caret_ = nullptr;
  // Never reused, so a stale handle is always recognised.
  std::uintptr_t next_handle_ = 0x40000;
  std::uint64_t revision_ = 0;
  mutable std::vector<HTREEITEM> rows_;
  mutable std::unordered_map<HTREEITEM, int> row_index_;
  mutable bool rows_valid_ = false;
};

}  // namespace kp::controls
