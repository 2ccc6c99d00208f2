// The list view window ("SysListView32"): the LVM_ messages over a
// ListViewModel, the header of the report view, selection by tap and key,
// notifications to the parent (LVN_*, NM_CLICK, NM_DBLCLK, NM_CUSTOMDRAW),
// painting in the four views and a vertical scroll bar of its own.
#pragma once

#include <string>

#include "controls/commctrl_scroll_bar.h"
#include "controls/commctrl_window.h"
#include "controls/listview_layout.h"
#include "controls/listview_model.h"

namespace kp::controls {

class ListViewControl : public ControlWindow {
 public:
  ListViewControl(CommonControls& room, HWND hwnd) : ControlWindow(room, hwnd) {}
  ~ListViewControl() override;
  LRESULT on_message(UINT msg, WPARAM wp, LPARAM lp) override;

  const ListViewModel& model() const { return model_; }
  HWND header() const { return header_; }
  int scroll_position() const { return scroll_.position(); }

 private:
  // --- Messages ---
  LRESULT on_create();
  LRESULT insert_item(const LVITEMW* in);
  LRESULT delete_item(int index);
  LRESULT delete_all_items();
  LRESULT get_item(LVITEMW* io);
  LRESULT set_item(const LVITEMW* in);
  LRESULT get_item_text(int index, LVITEMW* io);
  LRESULT set_item_text(int index, const LVITEMW* in);
  LRESULT set_item_state(int index, const LVITEMW* in);
  LRESULT get_next_item(int start, UINT flags) const;
  LRESULT find_item(int start, const LVFINDINFOW* info) const;
  LRESULT insert_column(int index, const LVCOLUMNW* in);
  LRESULT set_column(int index, const LVCOLUMNW* in);
  LRESULT get_column(int index, LVCOLUMNW* io) const;
  LRESULT delete_column(int index);
  LRESULT set_column_width(int index, int width);
  LRESULT set_image_list(int which, HIMAGELIST list);
  LRESULT sort_items(LPARAM user, PFNLVCOMPARE compare, bool by_index);
  LRESULT get_item_rect(int index, RECT* io, bool subitem);
  LRESULT hit_test(LVHITTESTINFO* io);
  LRESULT ensure_visible(int index, bool partial);
  LRESULT on_header_notify(NMHDR* hdr);

  // --- State changes with their notifications ---
  // LVN_ITEMCHANGING (a nonzero answer vetoes), the change, LVN_ITEMCHANGED.
  bool change_states(const std::vector<StateChange>& changes);
  bool send_item_changing(int index, UINT changed, UINT old_state, UINT new_state);
  void send_item_changed(int index, UINT changed, UINT old_state, UINT new_state);
  void select_only(int index);
  LRESULT send_list_notify(UINT code, int index, int subitem, POINT at = {});

  // --- Input ---
  void on_button_down(POINT p, bool double_click);
  void on_mouse_move(POINT p);
  void on_button_up(POINT p);
  void on_key_down(UINT vk);
  void on_scroll_bar_down(POINT p);
  void scroll_to(int position);

  // --- Layout ---
  UINT view() const { return style() & LVS_TYPEMASK; }
  bool report_header_shown() const;
  int header_height() const;
  void relayout();
  void sync_header_visibility();
  int line_height() const;

  // --- Texts and images, from the parent where the item says so ---
  std::u16string display_text(int index, int subitem);
  int display_image(int index);

  // --- Painting (listview_paint.cpp) ---
  void paint();
  void paint_report_item(HDC dc, int index, const RECT& update, bool notify_items, NMLVCUSTOMDRAW& cd);
  void paint_grid_item(HDC dc, int index, bool notify_items, NMLVCUSTOMDRAW& cd);
  LRESULT custom_draw(NMLVCUSTOMDRAW& cd, DWORD stage);
  bool selection_shown() const;
  void invalidate_item(int index);

  ListViewModel model_;
  ListViewLayout layout_;
  VerticalScrollBar scroll_;
  HWND header_ = nullptr;
  HIMAGELIST images_[3] = {};
  DWORD ex_style_ = 0;
  COLORREF bk_colour_ = CLR_DEFAULT;
  COLORREF text_colour_ = CLR_DEFAULT;
  COLORREF text_bk_colour_ = CLR_DEFAULT;
  int selection_mark_ = -1;
  bool redraw_ = true;
  bool focused_ = false;
  bool syncing_header_ = false;
  int text_height_ = 13;

  enum class Press { None, Item, Thumb };
  Press press_ = Press::None;
  int press_item_ = -1;
  int press_subitem_ = -1;
  POINT press_point_{};
};

}  // namespace kp::controls
