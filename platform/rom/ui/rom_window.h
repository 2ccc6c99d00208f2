// A window of a ROM program as a C++ object: one window procedure for all
// of them hands each message to the object kept in GWL_USERDATA.
//
// The object belongs to whoever created it (a program's stack, a parent
// object, a per-process list); it outlives its window or destroys it.
#pragma once

#include "ce/gdi.h"
#include "ce/user.h"

namespace kp::rom {

struct WindowParams {
  const WCHAR* class_name = u"";
  const WCHAR* title = u"";
  DWORD style = WS_VISIBLE;
  DWORD ex_style = 0;
  RECT rect{0, 0, 240, 320};  // in the parent's client area for a child
  HWND parent = nullptr;
  int id = 0;
};

class RomWindow {
 public:
  RomWindow() = default;
  virtual ~RomWindow();
  RomWindow(const RomWindow&) = delete;
  RomWindow& operator=(const RomWindow&) = delete;

  // Registers the class for this process when needed and creates the
  // window. False when the window could not be made.
  bool create(const WindowParams& params);
  HWND hwnd() const { return hwnd_; }
  void invalidate() const;

 protected:
  // Messages the object does not take go to DefWindowProcW.
  virtual LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
  // WM_PAINT, between BeginPaint and EndPaint.
  virtual void on_paint(HDC dc, const RECT& client) {}
  // After WM_NCDESTROY, when hwnd() is null again; the object may delete
  // itself here.
  virtual void on_destroyed() {}

 private:
  static LRESULT proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  HWND hwnd_ = nullptr;
};

}  // namespace kp::rom
