#include "rom/shell/task_bar_window.h"

#include <cstdio>

#include "base/text.h"
#include "ce/kernel.h"
#include "ce/power.h"
#include "kernel/kernel.h"
#include "pocketpc/shell_services.h"
#include "rom/rom_catalog.h"
#include "rom/shell/hot_keys.h"
#include "rom/shell/launcher.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kShownRefreshMs = 1000;
// Hidden (a kiosk in front), the bar shows nothing; it only takes back the
// keys given back to it, and waking every second for that would keep an
// idle device busy.
constexpr UINT kHiddenRefreshMs = 10000;
constexpr COLORREF kBarColour = RGB(20, 50, 120);
constexpr int kBatteryWidth = 22;
constexpr int kClockWidth = 40;

std::u16string clock_text() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u:%02u", unsigned{t.wHour}, unsigned{t.wMinute});
  return text::from_utf8(buf);
}

}  // namespace

bool TaskBarWindow::create(HWND desktop) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  if (!RomWindow::create({kTaskBarClass.data(), u"", WS_VISIBLE, WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                          {0, 0, width, kTaskBarHeight}}))
    return false;
  ButtonStyle start_style;
  start_style.icon = painted_hicon("start_flag");
  start_style.icon_size = 20;
  start_style.face = kBarColour;
  start_style.border = kBarColour;
  start_.create(hwnd(), kStartId, {0, 0, kTaskBarHeight, kTaskBarHeight}, u"", start_style);
  LabelStyle bar;
  bar.background = kBarColour;
  bar.text = RGB(255, 255, 255);
  bar.bold = true;
  bar.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  title_.create(hwnd(), kTitleId, {kTaskBarHeight + 2, 0, width - kClockWidth - kBatteryWidth - 4, kTaskBarHeight}, u"",
                bar);
  bar.bold = false;
  bar.format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
  clock_.create(hwnd(), kClockId, {width - kClockWidth, 0, width, kTaskBarHeight}, u"", bar);
  layout();
  menu_.create();
  menu_.set_desktop(desktop);
  SetTimer(hwnd(), kRefreshTimer, kShownRefreshMs, nullptr);
  refresh();
  return true;
}

void TaskBarWindow::layout() {
  // Full width at the top, whichever way the display is turned.
  const int width = GetSystemMetrics(SM_CXSCREEN);
  MoveWindow(hwnd(), 0, 0, width, kTaskBarHeight, TRUE);
  MoveWindow(title_.hwnd(), kTaskBarHeight + 2, 0, width - kClockWidth - kBatteryWidth - 4 - kTaskBarHeight - 2,
             kTaskBarHeight, TRUE);
  MoveWindow(clock_.hwnd(), width - kClockWidth, 0, kClockWidth, kTaskBarHeight, TRUE);
  invalidate();
}

void TaskBarWindow::register_hot_keys() {
  // A program that took a key keeps it (registering fails); a key given
  // back is taken again at the next refresh.
  for (const HardwareButton& b : hardware_buttons()) RegisterHotKey(hwnd(), static_cast<int>(b.vk), MOD_WIN, b.vk);
}

void TaskBarWindow::refresh() {
  register_hot_keys();
  // A full-screen program may have asked for the start icon to go.
  const auto* services = kernel::current_kernel().find_service<pocketpc::ShellServices>();
  const bool start_shown = !services || !services->start_icon_hidden();
  if ((IsWindowVisible(start_.hwnd()) != FALSE) != start_shown) {
    ShowWindow(start_.hwnd(), start_shown ? SW_SHOWNA : SW_HIDE);
    if (!start_shown) menu_.close();
  }
  HWND front = GetForegroundWindow();
  std::u16string title;
  if (front && front != hwnd() && front != menu_.hwnd()) title = window_text(front);
  title_.set_text(title);
  clock_.set_text(clock_text());
  SYSTEM_POWER_STATUS_EX status{};
  int percent = -1;
  bool charging = false;
  if (GetSystemPowerStatusEx(&status, FALSE)) {
    if (status.BatteryLifePercent <= 100) percent = status.BatteryLifePercent;
    charging = status.ACLineStatus == AC_LINE_ONLINE;
  }
  if (percent != battery_percent_ || charging != charging_) {
    battery_percent_ = percent;
    charging_ = charging;
    invalidate();
  }
}

LRESULT TaskBarWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == kStartId) {
        if (menu_.is_open())
          menu_.close();
        else
          menu_.open();
      }
      return 0;
    case WM_HOTKEY:
      for (const HardwareButton& b : hardware_buttons())
        if (static_cast<WPARAM>(b.vk) == wparam) launch(b.program);
      return 0;
    case WM_TIMER:
      if (wparam == kRefreshTimer) refresh();
      return 0;
    case WM_SHOWWINDOW:
      // Shown again, it shows what holds now, not what held when it hid.
      if (wparam) refresh();
      SetTimer(hwnd(), kRefreshTimer, wparam ? kShownRefreshMs : kHiddenRefreshMs, nullptr);
      return 0;
    case WM_SETTINGCHANGE:
      layout();
      return 0;
    case WM_CLOSE:
      return 0;  // the shell's windows stay
    default:
      return RomWindow::on_message(message, wparam, lparam);
  }
}

void TaskBarWindow::on_paint(HDC dc, const RECT& client) {
  HBRUSH b = CreateSolidBrush(kBarColour);
  FillRect(dc, &client, b);
  DeleteObject(b);
  draw_battery(dc, {client.right - kClockWidth - kBatteryWidth, 0, client.right - kClockWidth - 2, client.bottom});
}

void TaskBarWindow::draw_battery(HDC dc, RECT area) const {
  // A battery on its side: its fill is the charge, red when low.
  const int top = (area.top + area.bottom) / 2 - 5;
  RECT body{area.left, top, area.right - 3, top + 10};
  RECT tip{area.right - 3, top + 3, area.right - 1, top + 7};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FrameRect(dc, &body, white);
  FillRect(dc, &tip, white);
  DeleteObject(white);
  if (battery_percent_ < 0) return;
  RECT fill{body.left + 2, body.top + 2, body.left + 2 + (body.right - body.left - 4) * battery_percent_ / 100,
            body.bottom - 2};
  HBRUSH level = CreateSolidBrush(battery_percent_ <= 20 ? RGB(230, 50, 40)
                                  : charging_            ? RGB(250, 210, 40)
                                                         : RGB(80, 210, 80));
  FillRect(dc, &fill, level);
  DeleteObject(level);
}

}  // namespace kp::rom
