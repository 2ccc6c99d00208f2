#include "rom/shell/sip_button_window.h"

#include "rom/rom_catalog.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

bool SipButtonWindow::create() {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  const RECT r{(w - kWidth) / 2, h - kTaskBarHeight, (w + kWidth) / 2, h};
  return RomWindow::create(
      {kSipButtonTitle.data(), kSipButtonTitle.data(), WS_VISIBLE, WS_EX_TOPMOST | WS_EX_NOACTIVATE, r});
}

void SipButtonWindow::place() {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  MoveWindow(hwnd(), (w - kWidth) / 2, h - kTaskBarHeight, kWidth, kTaskBarHeight, TRUE);
}

LRESULT SipButtonWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETTINGCHANGE:
      place();
      return 0;
    case WM_CLOSE:
      return 0;
    default:
      return RomWindow::on_message(message, wparam, lparam);
  }
}

void SipButtonWindow::on_paint(HDC dc, const RECT& client) {
  HBRUSH bar = CreateSolidBrush(RGB(20, 50, 120));
  FillRect(dc, &client, bar);
  DeleteObject(bar);
  if (HICON icon = painted_hicon("keyboard"))
    DrawIconEx(dc, (client.right - 20) / 2, (client.bottom - 20) / 2, icon, 20, 20, 0, nullptr, DI_NORMAL);
}

}  // namespace kp::rom
