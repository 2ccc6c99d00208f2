// The tree view window ("SysTreeView32"): the TVM_ messages over a
// TreeViewModel, expansion and selection with their notifications (a
// TVN_ITEMEXPANDING or TVN_SELCHANGING answered TRUE stops the change),
// texts, images and child counts asked of the parent (TVN_GETDISPINFO),
// taps on buttons and labels, keys, painting and a vertical scroll bar.
#pragma once

#include <string>

#include "controls/commctrl_scroll_bar.h"
#include "controls/commctrl_window.h"
#include "controls/treeview_model.h"

namespace kp::controls {

class TreeViewControl : public ControlWindow {
 public:
  TreeViewControl(CommonControls& room, HWND hwnd) : ControlWindow(room, hwnd) {}
  LRESULT on_message(UINT msg, WPARAM wp, LPARAM lp) override;

  const TreeViewModel& model() const { return model_; }
  int scroll_position() const { return scroll_.position(); }

  static constexpr int kDefaultIndent = 19;
  static constexpr int kButtonSize = 9;

 private:
  // --- Messages ---
  LRESULT insert_item(const TVINSERTSTRUCTW* in);
  LRESULT delete_item(HTREEITEM item);
  LRESULT get_item(TVITEMW* io);
  LRESULT set_item(const TVITEMW* in);
  LRESULT get_next_item(HTREEITEM item, UINT code) const;
  LRESULT select_item(UINT code, HTREEITEM item);
  LRESULT get_item_rect(bool text_only, RECT* io);
  LRESULT hit_test(TVHITTESTINFO* io);
  LRESULT sort_children(HTREEITEM parent, PFNTVCOMPARE compare, LPARAM user);

  // --- Changes with their notifications ---
  // `by_program`: a TVM_EXPAND, which stays silent once the item has been
  // expanded before (TVIS_EXPANDEDONCE).
  bool expand(HTREEITEM item, UINT action, bool by_program);
  bool select(HTREEITEM item, UINT cause);
  LRESULT send_tree_notify(UINT code, UINT action, HTREEITEM old_item, HTREEITEM new_item, POINT at = {});
  TVITEMW item_for_notify(HTREEITEM item) const;

  // --- What the parent may supply ---
  std::u16string display_text(HTREEITEM item);
  int display_image(HTREEITEM item, bool selected);
  bool has_children(HTREEITEM item);

  // --- Layout ---
  int item_height() const;
  int indent_of(HTREEITEM item) const;  // x where the item's image starts
  RECT row_rect(int row) const;
  RECT label_rect(HTREEITEM item, int row);
  RECT button_rect(HTREEITEM item, int row) const;
  UINT hit(POINT p, HTREEITEM* item);
  // Scroll range and bar, brought up to date when the rows or the size changed.
  void ensure_layout();
  void ensure_visible(HTREEITEM item);
  void scroll_to(int position);
  void invalidate_item(HTREEITEM item);
  int image_width() const;

  // --- Input ---
  void on_button_down(POINT p, bool double_click);
  void on_mouse_move(POINT p);
  void on_button_up(POINT p);
  void on_key_down(UINT vk);

  // --- Painting ---
  void paint();
  void paint_row(HDC dc, HTREEITEM item, int row);
  bool selection_shown() const { return focused_ || (style() & TVS_SHOWSELALWAYS); }

  TreeViewModel model_;
  VerticalScrollBar scroll_;
  HIMAGELIST images_ = nullptr;
  HIMAGELIST state_images_ = nullptr;
  int indent_ = kDefaultIndent;
  int item_height_ = 0;  // 0: from the font and images
  int text_height_ = 13;
  COLORREF bk_colour_ = CLR_NONE;    // CLR_NONE: the window colour
  COLORREF text_colour_ = CLR_NONE;  // CLR_NONE: the window text colour
  HTREEITEM drop_hilite_ = nullptr;
  bool focused_ = false;
  bool redraw_ = true;
  std::uint64_t layout_revision_ = ~0ull;
  RECT layout_client_{};
  int layout_item_height_ = 0;

  enum class Press { None, Item, Thumb };
  Press press_ = Press::None;
  HTREEITEM press_item_ = nullptr;
};

}  // namespace kp::controls
