/*
 * Shows a placeholder application: an icon, a title and the command line, with title and class
 * taken from parameters or from fallbacks. The main function creates the window and then runs the
 * message loop until the window is closed. The label positions are written both in create and in
 * the WM_SIZE branch, so the two must be changed together.
 */
#include "rom/apps/generic_app_window.h"

#include "ce/kernel.h"
#include "rom/rom_programs.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

// The folder is cut off first, so a dot in a folder name cannot be taken for the extension. A
// leading dot is kept: "\Apps\.tool" gives ".tool", while "\Apps\Demo.exe" gives "Demo".
std::u16string own_file_title() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string name(path);
  if (auto slash = name.rfind(u'\\'); slash != std::u16string::npos) name.erase(0, slash + 1);
  if (auto dot = name.rfind(u'.'); dot != std::u16string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

bool GenericAppWindow::create(const std::u16string& command_line) {
  std::u16string title = rom_param(u"title");
  if (title.empty()) title = own_file_title();
  std::u16string class_name = rom_param(u"class");
  if (class_name.empty()) class_name = kDefaultClass;
  if (!RomWindow::create({class_name.c_str(), title.c_str(), WS_VISIBLE, 0, work_area()})) return false;
  RECT client{};
  GetClientRect(hwnd(), &client);
  LabelStyle big;
  big.format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  big.font_height = 16;
  big.bold = true;
  // This is a rectangle of edges, whereas MoveWindow takes a width and height: in a client 240
  // wide, 8 to 232 becomes the width 240 - 16 = 224, and 60 to 90 the height 30.
  title_.create(hwnd(), kTitleId, {8, 60, client.right - 8, 90}, title, big);
  LabelStyle small;
  small.format = DT_CENTER | DT_WORDBREAK;
  small.text = RGB(90, 90, 100);
  command_line_.create(hwnd(), kCommandLineId, {8, 96, client.right - 8, 160}, command_line, small);
  return true;
}

LRESULT GenericAppWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    DestroyWindow(hwnd());
    return 0;
  }
  if (message == WM_SETTINGCHANGE) {
    fit_to_work_area(hwnd());
    return 0;
  }
  if (message == WM_SIZE) {
    RECT client{};
    GetClientRect(hwnd(), &client);
    MoveWindow(title_.hwnd(), 8, 60, client.right - 16, 30, TRUE);
    MoveWindow(command_line_.hwnd(), 8, 96, client.right - 16, 64, TRUE);
    // The icon is centred on the client width, so a new size needs a repaint as well as moved
    // labels.
    invalidate();
    return 0;
  }
  return RomWindow::on_message(message, wparam, lparam);
}

void GenericAppWindow::on_paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  // At a width of 240 the icon's left edge is (240 - 32) / 2 = 104; it ends at y 52, above the
  // title at 60.
  if (HICON icon = painted_hicon("window")) DrawIconEx(dc, (client.right - 32) / 2, 20, icon, 32, 32, 0, nullptr, DI_NORMAL);
  paint_menu_bar(dc, client);
}

int generic_app_main(HINSTANCE, const std::u16string& command_line) {
  GenericAppWindow window;
  if (!window.create(command_line)) return static_cast<int>(GetLastError());
  return run_message_loop();
}

}  // namespace kp::rom
