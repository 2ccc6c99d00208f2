// A line or a block of text: its window text is what it shows, so tests
// and other programs read it with GetWindowTextW.
#pragma once

#include <string_view>

#include "rom/ui/rom_window.h"

namespace kp::rom {

struct LabelStyle {
  UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  int font_height = 12;
  bool bold = false;
  COLORREF text = RGB(0, 0, 0);
  COLORREF background = RGB(255, 255, 255);
  int padding = 2;
};

class Label : public RomWindow {
 public:
  bool create(HWND parent, int id, RECT rect, std::u16string_view text, LabelStyle style = {});
  void set_text(std::u16string_view text);

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;

 private:
  LabelStyle style_;
};

}  // namespace kp::rom
