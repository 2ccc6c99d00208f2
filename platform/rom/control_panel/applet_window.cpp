/*
 * Shows one applet in a window of its own and manages that window's lifetime. open() puts the
 * object in a list kept for the calling process before creating the window, and on_destroyed()
 * takes it out again, which deletes it. In between, taps on "ok" or a tab arrive as WM_COMMAND and
 * either destroy the window or switch the page. Switching changes only the page heading and the
 * highlighted tab; the description belongs to the applet and stays.
 */
#include "rom/control_panel/applet_window.h"

#include <algorithm>

#include "ce/kernel.h"
#include "kernel/kernel.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

// The applet windows of one process.
struct AppletWindows {
  // Held by pointer, so a window object keeps its address when the vector grows or loses an entry.
  std::vector<std::unique_ptr<AppletWindow>> open;
};

AppletWindows& process_windows() { return kernel::current_process()->local<AppletWindows>(); }

constexpr int kHeaderHeight = 44;
constexpr int kTabHeight = 24;

}  // namespace

// The window keeps a reference to the applet, not a copy, so the applet must outlive it.
bool AppletWindow::open(const Applet& applet, std::size_t page, const WCHAR* title) {
  auto window = std::unique_ptr<AppletWindow>(new AppletWindow(applet));
  AppletWindow* raw = window.get();
  auto& list = process_windows().open;
  list.push_back(std::move(window));
  if (!raw->create(page, title)) {
    // The entry is found by address, so this also works if other windows joined the list or this
    // one has already left it.
    std::erase_if(list, [raw](const auto& w) { return w.get() == raw; });
    return false;
  }
  SetForegroundWindow(raw->hwnd());
  return true;
}

bool AppletWindow::create(std::size_t page, const WCHAR* title) {
  if (!RomWindow::create({kClassName, title, WS_VISIBLE, 0, work_area()})) return false;
  const RECT client = content_area(hwnd());
  LabelStyle heading;
  heading.font_height = 16;
  heading.bold = true;
  heading.background = RGB(236, 238, 244);
  heading.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  name_.create(hwnd(), kNameId, {44, 0, client.right - 40, kHeaderHeight}, applet_.name, heading);
  ButtonStyle ok_style;
  ok_style.bold = true;
  ok_.create(hwnd(), kOkId, {client.right - 36, 10, client.right - 6, 34}, u"ok", ok_style);

  // The page tabs share the bottom edge, as a property sheet's do.
  const int count = static_cast<int>(applet_.pages.size());
  // The max() avoids a division by zero for an applet without pages.
  const int tab_width = client.right / std::max(count, 1);
  for (int i = 0; i < count; ++i) {
    auto tab = std::make_unique<PushButton>();
    ButtonStyle s;
    s.font_height = 11;
    // The last tab runs to the right edge and takes up the rounding: at a width of 320, three tabs
    // are 106, 106 and 108 wide.
    tab->create(hwnd(), kTabBase + i,
                {i * tab_width, client.bottom - kTabHeight, i == count - 1 ? client.right : (i + 1) * tab_width,
                 client.bottom},
                applet_.pages[static_cast<std::size_t>(i)], s);
    tabs_.push_back(std::move(tab));
  }
  LabelStyle page_style;
  page_style.font_height = 14;
  page_style.bold = true;
  page_name_.create(hwnd(), kPageId, {8, kHeaderHeight + 8, client.right - 8, kHeaderHeight + 30}, u"", page_style);
  LabelStyle info_style;
  info_style.format = DT_LEFT | DT_TOP | DT_WORDBREAK;
  info_style.text = RGB(70, 70, 80);
  info_.create(hwnd(), kInfoId, {8, kHeaderHeight + 34, client.right - 8, client.bottom - kTabHeight - 8}, applet_.info,
               info_style);
  // Comes last because it fills the page label and marks a tab, which must exist by now.
  show_page(page);
  return true;
}

void AppletWindow::show_page(std::size_t page) {
  // Falls back to the first page when out of range, so the applet needs at least one page for the
  // next line.
  page_ = page < applet_.pages.size() ? page : 0;
  page_name_.set_text(applet_.pages[page_]);
  for (std::size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->set_selected(i == page_);
}

LRESULT AppletWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == kOkId) {
        // Leads to on_destroyed(), which deletes this object, so no member may be used after the
        // call.
        DestroyWindow(hwnd());
      } else if (id >= kTabBase && id < kTabBase + static_cast<int>(tabs_.size())) {
        show_page(static_cast<std::size_t>(id - kTabBase));
      }
      return 0;
    }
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

void AppletWindow::on_paint(HDC dc, const RECT& client) {
  // The background goes first, as the header and the menu bar are painted over it.
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  RECT header{0, 0, client.right, kHeaderHeight};
  HBRUSH b = CreateSolidBrush(RGB(236, 238, 244));
  FillRect(dc, &header, b);
  DeleteObject(b);
  if (HICON icon = painted_hicon(applet_.icon)) DrawIconEx(dc, 6, 6, icon, 32, 32, 0, nullptr, DI_NORMAL);
  paint_menu_bar(dc, client);
}

void AppletWindow::on_destroyed() {
  // Wakes a host that waits for its last applet window to close.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
  auto& list = process_windows().open;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& w) { return w.get() == this; });
  if (it == list.end()) return;
  // Taking ownership before the erase keeps this object alive until the function returns; erasing
  // directly would delete it while its own method runs.
  auto self = std::move(*it);  // deleted when this returns
  list.erase(it);
}

}  // namespace kp::rom
