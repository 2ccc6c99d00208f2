/*
 * Turns slot paths into the visible grid. FillSlots passes each configured path to FillSlot, which
 * either hides the button or attaches it to its CImageButton, styles it and keeps the path in
 * m_slotPaths. The dialog window and its controls must exist before these functions run, because
 * they work through control ids and window messages.
 */
#include "shell/launcher_grid.h"

#include <string>

#include "ce/aygshell.h"
#include "resources/resource_ids.h"
#include "shell/launcher_dlg.h"
#include "shell/slot_caption.h"

namespace {

constexpr int kIconSize = 32;
// SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX
constexpr UINT kFileIconFlags = 0x4300;

void GiveDialogFont(CLauncherDlg& launcher, CWnd& control) {
  const auto font = launcher.SendMessage(WM_GETFONT);
  control.SendMessage(WM_SETFONT, static_cast<WPARAM>(font), TRUE);
}

}  // namespace

void FillSlots(CLauncherDlg& launcher) {
  for (int k = 1; k <= static_cast<int>(kSlotCount); ++k)
    FillSlot(launcher, k, TextOf(launcher.m_config.slots[static_cast<std::size_t>(k - 1)].path));
}

void FillSlot(CLauncherDlg& launcher, int k, std::u16string_view path) {
  const auto index = static_cast<std::size_t>(k - 1);
  const int id = IDC_SLOT_BUTTONS[index];
  if (path.empty()) {
    const std::string number = std::to_string(k);
    const std::u16string name = u"App" + std::u16string(number.begin(), number.end());
    // The plain window handle is used here because a slot that has never been filled has no
    // attached CImageButton yet.
    HWND button = ::GetDlgItem(launcher.m_hWnd, id);
    ::SetWindowTextW(button, name.c_str());
    ::ShowWindow(button, SW_HIDE);
    ::EnableWindow(button, FALSE);
    return;
  }
  CImageButton& button = launcher.m_slotButtons[index];
  // Attached once; later fills of the slot keep the attachment.
  if (!button.m_hWnd && !button.SubclassDlgItem(static_cast<UINT>(id), &launcher)) return;
  GiveDialogFont(launcher, button);
  for (int state : {CImageButton::kNormalFace, CImageButton::kHoverFace, CImageButton::kFocusFace})
    button.SetStateColour(state, launcher.m_buttonColour, TRUE);
  button.SetIconPlacement(CImageButton::kIconAbove, FALSE);
  launcher.m_slotPaths[index] = std::u16string(path);
  button.ShowWindow(SW_SHOW);
  const std::u16string file(path);
  // Zeroed first, so a lookup that fills in nothing hands the button a null icon instead of an
  // indeterminate handle.
  SHFILEINFO info{};
  SHGetFileInfo(file.c_str(), 0, &info, SHFILEINFO_DEVICE_SIZE, kFileIconFlags);
  button.AssignIcons(info.hIcon, kIconSize, kIconSize);
  button.SetWindowText(SlotCaption(path).c_str());
  // The slot assignment's pending path starts out equal to the path now shown.
  launcher.m_pendingSlotPaths[index] = file;
}

void SetUpStatusButtons(CLauncherDlg& launcher) {
  GiveDialogFont(launcher, launcher.m_batteryButton);
  GiveDialogFont(launcher, launcher.m_clockButton);
  launcher.m_batteryButton.LoadIcons(IDI_BATTERY, kIconSize, kIconSize);
  launcher.m_clockButton.LoadIcons(IDI_CLOCK, kIconSize, kIconSize);
}
