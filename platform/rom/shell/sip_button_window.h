// The input-panel button, a small window titled "MS_SIPBUTTON" in the
// bottom bar, where programs and the shell services look for it.
#pragma once

#include "rom/ui/rom_window.h"

namespace kp::rom {

class SipButtonWindow : public RomWindow {
 public:
  static constexpr int kWidth = 24;

  bool create();
  // Centred on the bottom edge of the screen as it is turned now.
  void place();

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;
};

}  // namespace kp::rom
