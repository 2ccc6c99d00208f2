/*
 * Works in two stages. LauncherLayout is pure arithmetic in dialog units, while LayOutLauncher
 * measures the free area in pixels, converts it to units, asks for the places and maps each one
 * back to pixels to move its control. The dialog window must exist, and the menu bar counts only
 * once it has been created.
 */
#include "shell/launcher_layout.h"

#include <algorithm>

#include "ce/dialogs.h"
#include "ce/user.h"
#include "resources/resource_ids.h"
#include "shell/launcher_dlg.h"

namespace {

// The dialog's measures, in dialog units.
constexpr int kGridLeft = 2;
constexpr int kGridTop = 13;
constexpr int kSlotWidth = 47;
constexpr int kSlotHeight = 32;
constexpr int kLastRowHeight = 31;
constexpr int kColumnPitch = 48;
constexpr int kRowPitch = 33;
constexpr int kStatusHeight = 25;

struct StatusControl {
  int id, left, width, height;
};
constexpr StatusControl kStatusRow[] = {
    {IDC_BATTERY_BUTTON, 1, 28, 25},
    {IDC_BATTERY_TEXT, 28, 44, 24},
    {IDC_CLOCK_BUTTON, 71, 24, 24},
    {IDC_CLOCK_TEXT, 95, 46, 24},
};

RECT Place(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

}  // namespace

std::vector<ControlPlace> LauncherLayout(int width, int height) {
  const int columns = width > height ? 4 : 3;
  const int rows = static_cast<int>(kSlotCount) / columns;
  // The status row sits right below the last row of buttons.
  const int gridHeight = rows * kRowPitch - 1;
  // Low areas lose the top margin first. With three columns the grid is 4 * 33 - 1 = 131 units
  // high, so a height of 160 gives top = 160 - 131 - 25 = 4, and anything below 156 gives 0.
  const int top = std::clamp(height - gridHeight - kStatusHeight, 0, kGridTop);
  std::vector<ControlPlace> places;
  for (int k = 0; k < static_cast<int>(kSlotCount); ++k) {
    const int row = k / columns, column = k % columns;
    places.push_back({IDC_SLOT_BUTTONS[static_cast<std::size_t>(k)],
                      Place(kGridLeft + column * kColumnPitch, top + row * kRowPitch, kSlotWidth,
                            row == rows - 1 ? kLastRowHeight : kSlotHeight)});
  }
  for (const StatusControl& c : kStatusRow) places.push_back({c.id, Place(c.left, top + gridHeight, c.width, c.height)});
  return places;
}

void LayOutLauncher(CLauncherDlg& launcher) {
  RECT client{};
  ::GetClientRect(launcher.m_hWnd, &client);
  // The menu bar lies along the bottom of the screen, over the launcher.
  POINT screenBottom{0, GetSystemMetrics(SM_CYSCREEN)};
  if (HWND menuBar = launcher.m_commandBar.m_hWnd) {
    RECT bar{};
    ::GetWindowRect(menuBar, &bar);
    screenBottom.y -= bar.bottom - bar.top;
  }
  ::ScreenToClient(launcher.m_hWnd, &screenBottom);
  // Both values are client coordinates by now; the smaller one keeps the controls inside the
  // client area and above the menu bar.
  const int bottom = std::min<int>(client.bottom, screenBottom.y);

  // Mapping 4 by 8 units yields the pixel size that reverses the conversion: if 4 units map to 8
  // pixels, a client 480 pixels wide is 480 * 4 / 8 = 240 units.
  RECT unit{0, 0, 4, 8};
  MapDialogRect(launcher.m_hWnd, &unit);
  if (unit.right <= 0 || unit.bottom <= 0) return;
  const int width = static_cast<int>(client.right) * 4 / unit.right;
  const int height = bottom * 8 / unit.bottom;
  for (ControlPlace place : LauncherLayout(width, height)) {
    MapDialogRect(launcher.m_hWnd, &place.rect);
    ::MoveWindow(::GetDlgItem(launcher.m_hWnd, place.id), place.rect.left, place.rect.top,
                 place.rect.right - place.rect.left, place.rect.bottom - place.rect.top, TRUE);
  }
}
