// The input panel (SIP): an on-screen keyboard, 240 x 80 pixels, just above
// the menu bar. Its window belongs to the system process, never takes the
// activation, and its keys type into whichever window has the focus. When
// it goes up or down every top-level window hears WM_SETTINGCHANGE with
// SPI_SETSIPINFO, as programs that make room for it expect.
//
// Baton holder only.
#pragma once

#include <cstdint>
#include <memory>

#include "ce/aygshell.h"
#include "pocketpc/keyboard_layout.h"

namespace kp::user {
class WindowManager;
}

namespace kp::pocketpc {

class SystemProcess;

class InputPanel {
 public:
  static constexpr std::u16string_view kClassName = u"SipWndClass";
  static constexpr int kTaskBarHeight = 26;
  static constexpr int kMenuBarHeight = 26;

  InputPanel(user::WindowManager& wm, SystemProcess& system);
  ~InputPanel();
  InputPanel(const InputPanel&) = delete;
  InputPanel& operator=(const InputPanel&) = delete;

  bool shown() const { return shown_; }
  void show(bool up);
  // SIPINFO as SipGetInfo gives it; false for a size it does not know.
  bool fill(SIPINFO& info) const;
  RECT panel_rect() const;
  RECT visible_desktop() const;

  HWND window() const { return window_; }
  const KeyboardLayout& layout() const { return layout_; }
  bool shift() const { return shift_; }
  bool caps() const { return caps_; }
  bool control() const { return control_; }
  // The key at a point of the panel does what a tap on it does.
  void press_at(POINT panel_point);
  void press(const Key& key);

  // The window procedure's work, on the system process.
  LRESULT handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  void sync_window();
  void paint(HWND hwnd);
  void redraw();

  user::WindowManager& wm_;
  SystemProcess& system_;
  KeyboardLayout layout_;
  bool shown_ = false;
  bool shift_ = false;
  bool caps_ = false;
  bool control_ = false;
  bool sync_pending_ = false;
  HWND window_ = nullptr;
  // Jobs queued on the system process outlive a panel that goes first.
  std::shared_ptr<InputPanel*> self_ = std::make_shared<InputPanel*>(this);
};

}  // namespace kp::pocketpc
