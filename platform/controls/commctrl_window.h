// What every common control window shares: its handle, the room, the font
// it draws with, the colours of the device, and notifications to its
// parent. One object per window; its window procedure hands every message
// to on_message, and the room keeps the object alive while a message is
// being handled, even if the window is destroyed meanwhile.
#pragma once

#include <string_view>

#include "ce/commctrl.h"

namespace kp::controls {

class CommonControls;

class ControlWindow {
 public:
  ControlWindow(CommonControls& room, HWND hwnd) : room_(room), hwnd_(hwnd) {}
  virtual ~ControlWindow() = default;
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;

  virtual LRESULT on_message(UINT msg, WPARAM wp, LPARAM lp) = 0;
  HWND hwnd() const { return hwnd_; }

 protected:
  // WM_NOTIFY to `to` (the parent by default) with the header filled in;
  // `hdr` starts the larger structure of the notification.
  LRESULT notify(UINT code, NMHDR* hdr, HWND to = nullptr) const;
  LRESULT notify(UINT code) const;
  HWND parent() const { return GetParent(hwnd_); }
  int id() const { return GetDlgCtrlID(hwnd_); }
  DWORD style() const { return static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)); }
  bool alive() const { return IsWindow(hwnd_) != FALSE; }
  RECT client() const;
  void invalidate(const RECT* r = nullptr) const { InvalidateRect(hwnd_, r, FALSE); }

  // The font from WM_SETFONT, else the device's default.
  HFONT font() const;
  void set_font(HFONT f) { font_ = f; }
  // Text height and average width of the font.
  struct TextMetrics {
    int height = 13;
    int average_width = 6;
  };
  TextMetrics text_metrics() const;
  int text_width(std::u16string_view text) const;

  // Common handling: WM_SETFONT / WM_GETFONT, WM_GETDLGCODE; false when
  // the message is not one of them.
  bool common_message(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

  CommonControls& room_;
  HWND hwnd_;

 private:
  HFONT font_ = nullptr;
};

}  // namespace kp::controls
