/*
 * Shows the desktop behind the other windows: the date, the owner's name and a fixed text on a
 * white card, with a bar along the bottom. create builds the controls, places them through layout
 * and fills them through refresh. After that on_message drives the window: a timer refreshes the
 * texts, a settings change lays it out again, and a tap on the date or owner opens a control panel
 * applet.
 */
#include "rom/shell/desktop_window.h"

#include "base/text.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "rom/rom_catalog.h"
#include "rom/shell/launcher.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

constexpr UINT_PTR kMinuteTimer = 1;
constexpr COLORREF kSky = RGB(206, 222, 246);

constexpr const char16_t* kDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
constexpr const char16_t* kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                       u"July",    u"August",   u"September", u"October", u"November", u"December"};

}  // namespace

// wDayOfWeek counts from 0 (Sunday) but wMonth from 1, hence the - 1: 2, 3, 5 and 2024 give
// "Tuesday, March 5, 2024". A day of the week or month out of range is left out instead of
// indexing past its table.
std::u16string long_date(const SYSTEMTIME& t) {
  std::u16string s;
  if (t.wDayOfWeek < 7) s = std::u16string(kDays[t.wDayOfWeek]) + u", ";
  if (t.wMonth >= 1 && t.wMonth <= 12) s += std::u16string(kMonths[t.wMonth - 1]) + u" ";
  s += text::from_utf8(std::to_string(t.wDay)) + u", " + text::from_utf8(std::to_string(t.wYear));
  return s;
}

std::u16string owner_name() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Owner", 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  WCHAR name[64] = {};
  // The size is in bytes: 128 less 2 leaves the last character zero, so the name ends even if the
  // stored value has no terminator. A value longer than 126 bytes makes the query fail and counts
  // as no name.
  DWORD type = 0, size = sizeof name - sizeof(WCHAR);
  const LONG r = RegQueryValueExW(key, u"Name", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS && type == REG_SZ ? std::u16string(name) : std::u16string();
}

bool DesktopWindow::create() {
  const RECT screen{0, kTaskBarHeight, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (!RomWindow::create({kDesktopClass.data(), kDesktopTitle.data(), WS_VISIBLE, 0, screen})) return false;
  RECT client{};
  GetClientRect(hwnd(), &client);
  ButtonStyle flat;
  flat.face = flat.border = RGB(255, 255, 255);
  flat.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  ButtonStyle date = flat;
  date.bold = true;
  date.font_height = 13;
  date_.create(hwnd(), kDateId, {8, 10, client.right - 8, 34}, u"", date);
  owner_.create(hwnd(), kOwnerId, {8, 40, client.right - 8, 62}, u"", flat);
  LabelStyle line;
  line.format = DT_LEFT | DT_TOP | DT_WORDBREAK;
  items_.create(hwnd(), kItemsId, {8, 68, client.right - 8, 108}, u"No upcoming appointments\r\nNo active tasks", line);
  layout();
  // Goes to the bottom without taking the activation, so windows already open stay in front.
  SetWindowPos(hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetTimer(hwnd(), kMinuteTimer, 60 * 1000, nullptr);
  // Date and owner were created empty; this fills them now instead of at the first timer tick.
  refresh();
  return true;
}

// Reads the screen size afresh, so it also serves after the screen changes. On a 240 x 320 screen
// the window is 294 high and the controls 224 wide, the same places create gives them.
void DesktopWindow::layout() {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  MoveWindow(hwnd(), 0, kTaskBarHeight, w, h - kTaskBarHeight, TRUE);
  MoveWindow(date_.hwnd(), 8, 10, w - 16, 24, TRUE);
  MoveWindow(owner_.hwnd(), 8, 40, w - 16, 22, TRUE);
  MoveWindow(items_.hwnd(), 8, 68, w - 16, 40, TRUE);
  invalidate();
}

void DesktopWindow::refresh() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  const std::u16string date = long_date(t);
  // Sets the text only when it differs, so a tick that changes nothing leaves the control alone.
  if (window_text(date_.hwnd()) != date) SetWindowTextW(date_.hwnd(), date.c_str());
  const std::u16string name = owner_name();
  const std::u16string owner = name.empty() ? u"Tap here to set owner information" : u"Owner: " + name;
  if (window_text(owner_.hwnd()) != owner) SetWindowTextW(owner_.hwnd(), owner.c_str());
}

LRESULT DesktopWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      refresh();
      return 0;
    case WM_SETTINGCHANGE:
      layout();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == kDateId) launch(kControlPanelPath, u"cplmain.cpl,16,0");
      if (LOWORD(wparam) == kOwnerId) launch(kControlPanelPath, u"cplmain.cpl,1,0");
      return 0;
    case WM_CLOSE:
      return 0;  // the desktop stays
    default:
      return RomWindow::on_message(message, wparam, lparam);
  }
}

void DesktopWindow::on_paint(HDC dc, const RECT& client) {
  HBRUSH sky = CreateSolidBrush(kSky);
  FillRect(dc, &client, sky);
  DeleteObject(sky);
  // The card surrounds the three controls, which reach from 10 to 108; keep it in step with
  // layout.
  RECT card{4, 6, client.right - 4, 112};
  FillRect(dc, &card, GetSysColorBrush(COLOR_WINDOW));
  // The menu bar along the bottom edge, where the input-panel button sits.
  RECT bar{0, client.bottom - kTaskBarHeight, client.right, client.bottom};
  HBRUSH b = CreateSolidBrush(RGB(20, 50, 120));
  FillRect(dc, &bar, b);
  // Brushes made here must be deleted on each paint, while the one from GetSysColorBrush belongs
  // to the system.
  DeleteObject(b);
}

}  // namespace kp::rom
