// A flat push button: text and an optional icon. A tap that ends on it
// sends WM_COMMAND (id, BN_CLICKED) to the parent.
#pragma once

#include <string_view>

#include "rom/ui/rom_window.h"

namespace kp::rom {

inline constexpr WORD kButtonClicked = 0;  // BN_CLICKED

struct ButtonStyle {
  int font_height = 12;
  bool bold = false;
  COLORREF face = RGB(224, 226, 232);
  COLORREF text = RGB(0, 0, 0);
  COLORREF border = RGB(140, 144, 156);
  UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  HICON icon = nullptr;  // drawn at the left, or centred without text
  int icon_size = 16;
};

class PushButton : public RomWindow {
 public:
  bool create(HWND parent, int id, RECT rect, std::u16string_view text, ButtonStyle style = {});
  // A selected button shows as highlighted (a page tab, a toggled state).
  void set_selected(bool selected);
  bool selected() const { return selected_; }

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;

 private:
  bool inside(LPARAM lparam) const;

  ButtonStyle style_;
  bool pressed_ = false;
  bool tracking_ = false;
  bool selected_ = false;
};

}  // namespace kp::rom
