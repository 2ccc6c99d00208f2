#include "admin/slot_assignment.h"

#include <string>

#include "admin/file_open_dlg.h"
#include "admin/password_gate.h"
#include "ce/aygshell.h"
#include "common/config_file.h"
#include "resources/resource_ids.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"
#include "shell/launcher_grid.h"
#include "shell/slot_caption.h"

namespace {

constexpr SIZE kButtonSize{23, 21};
constexpr SIZE kImageSize{16, 15};
constexpr int kIconSize = 32;
// SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX
constexpr UINT kFileIconFlags = 0x4300;
// The slot's path field holds this many characters and its terminator.
constexpr std::size_t kMaxSlotPath = 253;
constexpr char16_t kPathTooLong[] = u"The path is too long for an application slot.";

std::u16string EmptySlotName(int k) {
  const std::string number = std::to_string(k);
  return u"App" + std::u16string(number.begin(), number.end());
}

// The slot's button, attached to its control once for the life of the shell,
// with the launcher's font, face colour and icon placement.
CImageButton* PreparedButton(CLauncherDlg& launcher, std::size_t slot) {
  CImageButton& button = launcher.m_slotButtons[slot];
  if (!button.m_hWnd && !button.SubclassDlgItem(static_cast<UINT>(IDC_SLOT_BUTTONS[slot]), &launcher)) return nullptr;
  button.SendMessage(WM_SETFONT, static_cast<WPARAM>(launcher.SendMessage(WM_GETFONT)), TRUE);
  for (int state : {CImageButton::kNormalFace, CImageButton::kHoverFace, CImageButton::kFocusFace})
    button.SetStateColour(state, launcher.m_buttonColour, TRUE);
  // A slot the grid never filled gets the grid's look: the icon above.
  button.SetIconPlacement(CImageButton::kIconAbove, TRUE);
  return &button;
}

// Leaves the assignment: the menu bar as the start-up builds it, the
// pending paths dropped and the grid made again from the record.
void LeaveAssignment(CLauncherDlg& launcher) {
  launcher.BuildMenuBar();
  launcher.m_slotAssignMode = FALSE;
  for (std::u16string& path : launcher.m_pendingSlotPaths) path.clear();
  FillSlots(launcher);
}

}  // namespace

void RunSlotAssignmentCommand(CLauncherDlg& launcher) {
  if (!RunPasswordGate(launcher, GateMode::PasswordOnly)) return;
  launcher.LogEvent(EVENT_CONFIG_APPLICATIONS, u"");
  launcher.m_slotAssignMode = TRUE;
  launcher.m_commandBar.ResetCommandBar();
  launcher.m_commandBar.SetSizes(kButtonSize, kImageSize);
  launcher.m_commandBar.LoadToolBar(static_cast<UINT>(IDR_SLOT_ASSIGNMENT_TOOLBAR));
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    // A slot not chosen in this run keeps what the record says.
    launcher.m_pendingHideCommandBar[slot] = launcher.m_config.slots[slot].hideCommandBar;
    HWND control = ::GetDlgItem(launcher.m_hWnd, IDC_SLOT_BUTTONS[slot]);
    ::ShowWindow(control, SW_SHOW);
    ::EnableWindow(control, TRUE);
    if (!TextOf(launcher.m_config.slots[slot].path).empty()) continue;
    if (CImageButton* button = PreparedButton(launcher, slot)) {
      button->Invalidate();
      button->AssignIcons(nullptr, kIconSize, kIconSize);
    }
  }
}

void AssignSlot(CLauncherDlg& launcher, int k) {
  if (k < 1 || k > static_cast<int>(kSlotCount)) return;
  const auto slot = static_cast<std::size_t>(k - 1);
  CFileOpenDlg browser(&launcher);
  if (browser.DoModal() != IDOK) return;
  CImageButton* button = PreparedButton(launcher, slot);
  if (browser.m_selectedFile.empty()) {
    launcher.m_pendingSlotPaths[slot].clear();
    if (button) {
      button->SetWindowText(EmptySlotName(k).c_str());
      button->AssignIcons(nullptr, kIconSize, kIconSize);
    }
    return;
  }
  const std::u16string path = browser.m_selectedFolder + browser.m_selectedFile;
  // Longer would not fit the record; the slot keeps what it had.
  if (path.size() > kMaxSlotPath) {
    ::MessageBoxW(launcher.m_hWnd, kPathTooLong, u"Kestrum", MB_OK);
    return;
  }
  if (button) {
    SHFILEINFO info{};
    SHGetFileInfo(path.c_str(), 0, &info, SHFILEINFO_DEVICE_SIZE, kFileIconFlags);
    button->AssignIcons(info.hIcon, kIconSize, kIconSize);
    button->SetWindowText(SlotCaption(path).c_str());
  }
  launcher.m_pendingSlotPaths[slot] = path;
  const std::string style = std::to_string(browser.m_appStyle);
  launcher.m_pendingSlotStyles[slot] = std::u16string(style.begin(), style.end());
  launcher.m_pendingHideCommandBar[slot] = browser.m_appStyle != 0 ? browser.m_hideCommandBar : 0;
}

void SaveSlotAssignment(CLauncherDlg& launcher) {
  if (!launcher.m_slotAssignMode) return;
  SaveConfigRecord(launcher.m_installRoot, launcher.m_config, [&](ConfigRecord& record) {
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
      AppSlot& stored = record.slots[slot];
      SetText(stored.path, launcher.m_pendingSlotPaths[slot]);
      stored.kioskMode = launcher.m_pendingSlotStyles[slot] == u"0" ? 0 : 1;
      stored.hideCommandBar = launcher.m_pendingHideCommandBar[slot];
    }
  });
  LeaveAssignment(launcher);
}

void CancelSlotAssignment(CLauncherDlg& launcher) {
  if (!launcher.m_slotAssignMode) return;
  LeaveAssignment(launcher);
}
