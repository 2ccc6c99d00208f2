// The calculator's window, "Calculator": a display over a pad of keys, and
// the keyboard (digits, operators, Enter, Escape, Backspace).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "rom/calc/calc_engine.h"
#include "rom/ui/label.h"
#include "rom/ui/push_button.h"
#include "rom/ui/rom_window.h"

namespace kp::rom {

class CalcWindow : public RomWindow {
 public:
  static constexpr const WCHAR* kClassName = u"Calculator";
  static constexpr const WCHAR* kTitle = u"Calculator";
  // The display's control id; its text is what the calculator shows.
  static constexpr int kDisplayId = 100;
  // The keys' ids: kKeyBase plus the character the key types.
  static constexpr int kKeyBase = 1000;

  bool create();

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;
  void on_destroyed() override { PostQuitMessage(0); }

 private:
  void layout();
  void press(char16_t key);

  CalcEngine engine_;
  Label display_;
  std::vector<std::unique_ptr<PushButton>> keys_;
};

}  // namespace kp::rom
