/*
 * Shows and hides the input panel from a topmost button that doesn't take activation. A tap asks
 * the system for the panel's state, requests the opposite and repaints; painting asks again and
 * picks the bar's colour from the answer. No copy of the state is kept, so a change made by
 * another program can't leave the next tap working from an old value.
 */
#include "rom/shell/sip_button_window.h"

#include "ce/aygshell.h"
#include "rom/rom_catalog.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

// The button sits in the menu bar's right corner, clear of the menus and
// toolbar buttons that programs put on the left.
bool SipButtonWindow::create() {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  const RECT r{w - kWidth, h - kTaskBarHeight, w, h};
  return RomWindow::create(
      {kSipButtonTitle.data(), kSipButtonTitle.data(), WS_VISIBLE, WS_EX_TOPMOST | WS_EX_NOACTIVATE, r});
}

// Same corner as in create, worked out again from the current metrics; MoveWindow takes a width
// and height where create takes edges.
void SipButtonWindow::place() {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  MoveWindow(hwnd(), w - kWidth, h - kTaskBarHeight, kWidth, kTaskBarHeight, TRUE);
}

LRESULT SipButtonWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETTINGCHANGE:
      place();
      return 0;
    case WM_LBUTTONUP: {
      SIPINFO sip{};
      sip.cbSize = SIPINFO_DEVICE_SIZE;
      const bool shown = SipGetInfo(&sip) && (sip.fdwFlags & SIPF_ON);
      SipShowIM(shown ? SIPF_OFF : SIPF_ON);
      invalidate();
      return 0;
    }
    // Swallowed, because the system's default handling of WM_CLOSE would destroy the window.
    case WM_CLOSE:
      return 0;
    default:
      return RomWindow::on_message(message, wparam, lparam);
  }
}

void SipButtonWindow::on_paint(HDC dc, const RECT& client) {
  SIPINFO sip{};
  sip.cbSize = SIPINFO_DEVICE_SIZE;
  const bool shown = SipGetInfo(&sip) && (sip.fdwFlags & SIPF_ON);
  HBRUSH bar = CreateSolidBrush(shown ? RGB(60, 100, 190) : RGB(20, 50, 120));
  FillRect(dc, &client, bar);
  DeleteObject(bar);
  if (HICON icon = painted_hicon("keyboard"))
    DrawIconEx(dc, (client.right - 20) / 2, (client.bottom - 20) / 2, icon, 20, 20, 0, nullptr, DI_NORMAL);
}

}  // namespace kp::rom
