// The header control ("SysHeader32"): a row of column captions with text,
// image or bitmap, that can be tapped (HDN_ITEMCLICK) and widened by
// dragging a divider. The list view makes one for its report view.
#pragma once

#include <string>
#include <vector>

#include "controls/commctrl_window.h"

namespace kp::controls {

struct HeaderItem {
  std::u16string text;
  int width = 0;
  int fmt = HDF_LEFT | HDF_STRING;
  int image = 0;
  HBITMAP bitmap = nullptr;
  LPARAM param = 0;
};

class HeaderControl : public ControlWindow {
 public:
  HeaderControl(CommonControls& room, HWND hwnd) : ControlWindow(room, hwnd) {}
  LRESULT on_message(UINT msg, WPARAM wp, LPARAM lp) override;

  int count() const { return static_cast<int>(items_.size()); }
  const HeaderItem* item(int index) const;
  RECT item_rect(int index) const;
  // The item under the point and whether it is on the divider at its right.
  int hit(POINT p, UINT* flags) const;

  static constexpr int kDividerSlop = 4;
  static constexpr int kTextMargin = 6;

 private:
  LRESULT insert(int index, const HDITEMW* in);
  LRESULT remove(int index);
  LRESULT get(int index, HDITEMW* out) const;
  LRESULT set(int index, const HDITEMW* in);
  void apply(HeaderItem& item, const HDITEMW& in) const;
  // HDN_ITEMCHANGING / HDN_ITEMCHANGED around a change; false when vetoed.
  bool changing(int index, const HDITEMW& in);
  void changed(int index, const HDITEMW& in);

  void on_button_down(POINT p);
  void on_mouse_move(POINT p);
  void on_button_up(POINT p);
  void paint();
  void paint_item(HDC dc, int index, const RECT& r) const;

  std::vector<HeaderItem> items_;
  HIMAGELIST images_ = nullptr;
  enum class Drag { None, Press, Track };
  Drag drag_ = Drag::None;
  int drag_item_ = -1;
  bool drag_inside_ = false;
  int track_start_x_ = 0;
  int track_start_width_ = 0;
};

}  // namespace kp::controls
