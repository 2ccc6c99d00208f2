/*
 * Runs a popup list whose rows are child buttons. open rebuilds the items and buttons together,
 * sizes the window to them and brings it forward; a button's WM_COMMAND then reaches choose, which
 * hides the menu and acts on the id. An item's id is only its offset into items_, so both lists
 * must come from the same open.
 */
#include "rom/shell/start_menu_window.h"

#include "rom/rom_catalog.h"
#include "rom/rom_programs.h"
#include "rom/shell/launcher.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

constexpr int kItemHeight = 22;
constexpr int kWidth = 150;

}  // namespace

bool StartMenuWindow::create() {
  // One row high for now; open sets the real height.
  return RomWindow::create({kClassName, u"", 0, WS_EX_TOPMOST, {0, kTaskBarHeight, kWidth, kTaskBarHeight + kItemHeight}});
}

bool StartMenuWindow::is_open() const { return hwnd() && IsWindowVisible(hwnd()); }

void StartMenuWindow::open() {
  buttons_.clear();
  items_ = read_start_menu();
  ButtonStyle s;
  s.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  s.face = RGB(255, 255, 255);
  s.border = RGB(255, 255, 255);
  int y = 2;
  auto add = [&](int id, const std::u16string& name, std::string_view picture) {
    auto b = std::make_unique<PushButton>();
    ButtonStyle style = s;
    style.icon = painted_hicon(picture);
    b->create(hwnd(), id, {2, y, kWidth - 2, y + kItemHeight}, name, style);
    buttons_.push_back(std::move(b));
    y += kItemHeight;
  };
  add(kTodayId, u"Today", "calendar");
  separator_y_ = -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].in_programs && separator_y_ < 0) {
      // The line goes before the first Programs item. With two items above it, y is 68 here, so
      // the line is at 70 and the next row starts at 73.
      separator_y_ = y + 2;
      y += 5;
    }
    add(kItemBase + static_cast<int>(i), items_[i].name, program_picture(items_[i].target));
  }
  // Must be read before the menu takes the front, or close would find the menu itself here.
  previous_ = GetForegroundWindow();
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, kTaskBarHeight, kWidth, y + 2, SWP_SHOWWINDOW);
  SetForegroundWindow(hwnd());
  invalidate();
}

void StartMenuWindow::close() {
  if (!is_open()) return;
  ShowWindow(hwnd(), SW_HIDE);
  // Another window already in front keeps its place.
  if (GetForegroundWindow() == nullptr || GetForegroundWindow() == hwnd()) {
    if (previous_ && IsWindow(previous_) && IsWindowVisible(previous_)) SetForegroundWindow(previous_);
  }
}

void StartMenuWindow::choose(int id) {
  close();
  if (id == kTodayId) {
    if (desktop_) SetForegroundWindow(desktop_);
    return;
  }
  // An id below kItemBase wraps to a huge value and fails the range check.
  const std::size_t i = static_cast<std::size_t>(id - kItemBase);
  if (i < items_.size()) launch(items_[i].target, items_[i].arguments);
}

LRESULT StartMenuWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      choose(LOWORD(wparam));
      return 0;
    case WM_ACTIVATE:
      // Hides without calling close, so previous_ isn't pulled over the window just activated.
      if (LOWORD(wparam) == WA_INACTIVE && is_open()) ShowWindow(hwnd(), SW_HIDE);
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_ESCAPE) close();
      return 0;
    case WM_CLOSE:
      close();
      return 0;
    default:
      return RomWindow::on_message(message, wparam, lparam);
  }
}

void StartMenuWindow::on_paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  HBRUSH frame = CreateSolidBrush(RGB(90, 96, 110));
  FrameRect(dc, &client, frame);
  if (separator_y_ >= 0) {
    RECT line{6, separator_y_, client.right - 6, separator_y_ + 1};
    FillRect(dc, &line, frame);
  }
  DeleteObject(frame);
}

}  // namespace kp::rom
