// What a list view holds, apart from how it looks: columns, items with
// their subitem texts, images, item data and states, and the rules that
// keep selection and focus consistent. The window (ListViewControl) asks
// its parent before a change and tells it after.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ce/commctrl.h"

namespace kp::controls {

struct ListColumn {
  int fmt = LVCFMT_LEFT;
  int width = 0;
  std::u16string text;
  int image = 0;
  int subitem = 0;  // which subitem the column shows
};

struct ListSubItem {
  std::u16string text;
  bool text_callback = false;  // the parent supplies the text (LVN_GETDISPINFO)
  int image = 0;
};

struct ListItem {
  std::vector<ListSubItem> subitems{1};  // [0] is the item's own text
  UINT state = 0;
  LPARAM param = 0;
  int image = 0;  // I_IMAGECALLBACK: the parent supplies it
  int indent = 0;
};

struct StateChange {
  int index = -1;
  UINT old_state = 0;
  UINT new_state = 0;
};

class ListViewModel {
 public:
  // --- Columns ---
  // Inserts before `index` (clamped to the end); returns where it went.
  int insert_column(int index, ListColumn column);
  bool delete_column(int index);
  int column_count() const { return static_cast<int>(columns_.size()); }
  ListColumn* column(int index);
  const ListColumn* column(int index) const;

  // --- Items ---
  // Inserts at `index` (clamped), or where the text keeps the order when
  // `sort_order` is +1 (ascending) or -1 (descending). Returns the index.
  int insert_item(int index, ListItem item, int sort_order = 0);
  bool delete_item(int index);
  void delete_all();
  int count() const { return static_cast<int>(items_.size()); }
  ListItem* item(int index);
  const ListItem* item(int index) const;
  // A subitem's stored text; empty for a subitem never set.
  std::u16string_view text(int index, int subitem) const;
  bool set_text(int index, int subitem, std::u16string_view text, bool callback = false);
  bool set_subitem_image(int index, int subitem, int image);
  // Whether the text of (index, subitem) comes from the parent.
  bool text_callback(int index, int subitem) const;

  // --- States ---
  UINT state(int index, UINT mask) const;
  // The changes that setting `state` under `mask` on item `index` (-1:
  // every item) makes, without making them. One item at most is focused;
  // with `single_select` one at most is selected.
  std::vector<StateChange> plan_state(int index, UINT state, UINT mask, bool single_select) const;
  void apply(const StateChange& change);
  int selected_count() const;

  // The next item after `start` (-1: from the first) having every state of
  // `flags` (LVNI_SELECTED, LVNI_FOCUSED, LVNI_CUT, LVNI_DROPHILITED);
  // LVNI_ALL takes any. -1 when none.
  int next(int start, UINT flags) const;

  struct FindQuery {
    UINT flags = 0;  // LVFI_PARAM, LVFI_STRING, LVFI_PARTIAL, LVFI_WRAP
    std::u16string text;
    LPARAM param = 0;
  };
  // Searches after `start` (-1: from the first); texts ignore case.
  int find(int start, const FindQuery& query) const;

  // --- Sorting ---
  // A stable merge sort by the callback (negative: a before b). Any answer
  // is safe, even an inconsistent one. Returns false, with the order
  // unchanged, when the callback changed the list while it was asked.
  using ParamCompare = std::function<int(LPARAM a, LPARAM b)>;
  using IndexCompare = std::function<int(int a, int b)>;
  bool sort_by_param(const ParamCompare& compare);
  bool sort_by_index(const IndexCompare& compare);

  static constexpr int kMaxSubitem = 255;

  // Bumped by every change of items or their order.
  std::uint64_t revision() const { return revision_; }

 private:
  bool sort(const std::function<int(int, int)>& compare);

  std::vector<ListColumn> columns_;
  std::vector<ListItem> items_;
  std::uint64_t revision_ = 0;
};

}  // namespace kp::controls
