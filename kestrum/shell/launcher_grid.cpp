#include "shell/launcher_grid.h"

#include <string>

#include "resources/resource_ids.h"
#include "shell/launcher_dlg.h"
#include "shell/slot_caption.h"

namespace {

void GiveDialogFont(HWND dialog, HWND control) {
  const auto font = SendMessageW(dialog, WM_GETFONT, 0, 0);
  SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
}

}  // namespace

void FillSlots(CLauncherDlg& launcher) {
  for (int k = 1; k <= static_cast<int>(kSlotCount); ++k)
    FillSlot(launcher, k, TextOf(launcher.m_config.slots[static_cast<std::size_t>(k - 1)].path));
}

void FillSlot(CLauncherDlg& launcher, int k, std::u16string_view path) {
  const auto index = static_cast<std::size_t>(k - 1);
  HWND button = ::GetDlgItem(launcher.m_hWnd, IDC_SLOT_BUTTONS[index]);
  if (!button) return;
  if (path.empty()) {
    const std::string number = std::to_string(k);
    const std::u16string name = u"App" + std::u16string(number.begin(), number.end());
    SetWindowTextW(button, name.c_str());
    ShowWindow(button, SW_HIDE);
    EnableWindow(button, FALSE);
    return;
  }
  GiveDialogFont(launcher.m_hWnd, button);
  launcher.m_slotPaths[index] = std::u16string(path);
  ShowWindow(button, SW_SHOW);
  SetWindowTextW(button, SlotCaption(path).c_str());
  launcher.m_pendingSlotPaths[index] = std::u16string(path);
}

void SetUpStatusButtons(CLauncherDlg& launcher) {
  for (int id : {IDC_BATTERY_BUTTON, IDC_CLOCK_BUTTON})
    if (HWND button = ::GetDlgItem(launcher.m_hWnd, id)) GiveDialogFont(launcher.m_hWnd, button);
}
