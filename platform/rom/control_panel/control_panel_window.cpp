/*
 * Lists the applets of a control-panel library as a grid of buttons, using nothing but the
 * library's entry point. create() asks for the count and then for each applet's name and icon; a
 * tap later sends the applet's number back through the same entry point. That entry point must
 * therefore stay loaded as long as the window exists.
 */
#include "rom/control_panel/control_panel_window.h"

#include "ce/kernel.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

constexpr int kColumns = 2;
constexpr int kRowHeight = 29;

}  // namespace

bool ControlPanelWindow::create(APPLET_PROC applets) {
  applets_ = applets;
  if (!RomWindow::create({kClassName, kTitle, WS_VISIBLE, 0, work_area()})) return false;
  RECT client{};
  GetClientRect(hwnd(), &client);
  const LONG count = applets_(hwnd(), CPL_GETCOUNT, 0, 0);
  const int width = client.right / kColumns;
  int slot = 0;
  for (LONG i = 0; i < count; ++i) {
    NEWCPLINFOW info{};
    // An applet that fails the inquiry or has no name gets no button.
    if (applets_(hwnd(), CPL_NEWINQUIRE, i, reinterpret_cast<LPARAM>(&info)) != 0 || !info.szName[0]) continue;
    ButtonStyle s;
    s.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    s.icon = info.hIcon;
    s.icon_size = 24;
    s.face = RGB(255, 255, 255);
    s.border = RGB(255, 255, 255);
    s.font_height = 11;
    // Slots count only the buttons made, so a skipped applet leaves no gap. Slot 5 is column 1,
    // row 2, at y = 4 + 2 * 29 = 62.
    const int x = (slot % kColumns) * width, y = 4 + (slot / kColumns) * kRowHeight;
    auto b = std::make_unique<PushButton>();
    // The id carries the library's number i, not the slot, because the two differ after a skipped
    // applet.
    b->create(hwnd(), kAppletBase + static_cast<int>(i), {x + 2, y, x + width - 2, y + kRowHeight - 2}, info.szName, s);
    buttons_.push_back(std::move(b));
    ++slot;
  }
  return true;
}

LRESULT ControlPanelWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) >= kAppletBase) applets_(hwnd(), CPL_DBLCLK, LOWORD(wparam) - kAppletBase, 0);
      return 0;
    case WM_SETTINGCHANGE:
      fit_to_work_area(hwnd());
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd());
      return 0;
    case WM_DESTROY:
      // Wakes a GetMessageW that is waiting, so that the host's loop checks again whether it still
      // has windows.
      PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
      return 0;
    default:
      return RomWindow::on_message(message, wparam, lparam);
  }
}

void ControlPanelWindow::on_paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  paint_menu_bar(dc, client);
}

}  // namespace kp::rom
