/*
 * Runs the browser as a single window: a starting process first looks for a running one and passes
 * its address on, otherwise it opens its own window and message loop. An address from the command
 * line or from WM_COPYDATA goes through navigate, which builds a WebPage and puts its three
 * strings into the labels. The labels must exist before layout or navigate is called, which fixes
 * the order in create.
 */
#include "rom/apps/browser_window.h"

#include <algorithm>

#include "ce/kernel.h"
#include "rom/rom_programs.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

// Strips any mix of blanks and quotes from both ends but keeps inner blanks, so a quoted path with
// spaces survives. A string of nothing else becomes empty.
std::u16string unquoted(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'"')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'"')) s.remove_suffix(1);
  return std::u16string(s);
}

constexpr int kBarHeight = 22;

}  // namespace

// The labels start with empty rectangles; layout gives them their places before the first page is
// loaded.
bool BrowserWindow::create(const std::u16string& address) {
  if (!RomWindow::create({kClassName, kTitle, WS_VISIBLE, 0, work_area()})) return false;
  LabelStyle bar;
  bar.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  bar.background = RGB(236, 238, 244);
  bar.padding = 4;
  address_.create(hwnd(), kAddressId, {}, u"", bar);
  LabelStyle heading;
  heading.format = DT_LEFT | DT_TOP | DT_WORDBREAK;
  heading.font_height = 16;
  heading.bold = true;
  heading.padding = 6;
  page_title_.create(hwnd(), kPageTitleId, {}, u"", heading);
  LabelStyle body;
  body.format = DT_LEFT | DT_TOP | DT_WORDBREAK;
  body.padding = 6;
  text_.create(hwnd(), kTextId, {}, u"", body);
  layout();
  navigate(address);
  return true;
}

void BrowserWindow::layout() {
  const RECT r = content_area(hwnd());
  // The 24 pixels on the left are left for the icon that on_paint draws at x 4 to 20.
  MoveWindow(address_.hwnd(), 24, 0, r.right - 24, kBarHeight, TRUE);
  MoveWindow(page_title_.hwnd(), 0, kBarHeight + 1, r.right, 47, TRUE);
  // The text starts at 22 + 48 = 70, where the title's 47 rows from 23 end. The max keeps the
  // height from going negative in a very low window.
  MoveWindow(text_.hwnd(), 0, kBarHeight + 48, r.right, std::max(0, static_cast<int>(r.bottom) - kBarHeight - 48), TRUE);
}

void BrowserWindow::navigate(std::u16string_view address) {
  const WebPage page = WebPage::open(unquoted(address));
  address_.set_text(page.address);
  page_title_.set_text(page.title);
  text_.set_text(page.text);
}

LRESULT BrowserWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      // The size is in bytes, so an odd count cannot be whole characters. A size of 0 passes even
      // with a null pointer and opens the start page.
      if (!data || data->dwData != kNavigate || data->cbData % sizeof(WCHAR) != 0 ||
          (data->cbData && !data->lpData))
        return FALSE;
      // The view needs no terminator, and navigate copies the characters before this message
      // returns and the sender's buffer goes away.
      navigate({static_cast<const WCHAR*>(data->lpData), data->cbData / sizeof(WCHAR)});
      return TRUE;
    }
    case WM_SIZE:
      layout();
      return 0;
    case WM_SETTINGCHANGE:
      fit_to_work_area(hwnd());
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd());
      return 0;
    default:
      return RomWindow::on_message(message, wparam, lparam);
  }
}

void BrowserWindow::on_paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  RECT bar{0, 0, client.right, kBarHeight};
  // The same colour as the address label's background, so that icon and address look like one
  // strip. This brush is created here and must be deleted, unlike the system brush above.
  HBRUSH b = CreateSolidBrush(RGB(236, 238, 244));
  FillRect(dc, &bar, b);
  DeleteObject(b);
  if (HICON icon = painted_hicon("globe")) DrawIconEx(dc, 4, 3, icon, 16, 16, 0, nullptr, DI_NORMAL);
  paint_menu_bar(dc, client);
}

int iexplore_main(HINSTANCE, const std::u16string& command_line) {
  if (HWND running = FindWindowW(BrowserWindow::kClassName, nullptr)) {
    const std::u16string address = unquoted(command_line);
    // Without an address the running browser just comes to the front and keeps its page.
    if (address.empty()) {
      SetForegroundWindow(running);
      return 0;
    }
    COPYDATASTRUCT data{BrowserWindow::kNavigate, static_cast<DWORD>(address.size() * sizeof(WCHAR)),
                        const_cast<WCHAR*>(address.data())};
    // This must be a send, not a post: it waits for the receiver, so the local address string
    // outlives its use.
    SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    SetForegroundWindow(running);
    return 0;
  }
  BrowserWindow window;
  if (!window.create(command_line)) return static_cast<int>(GetLastError());
  return run_message_loop();
}

}  // namespace kp::rom
