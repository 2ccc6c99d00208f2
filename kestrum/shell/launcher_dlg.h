// The shell's main window: the full-screen launcher dialog (template 102).
// It owns the configuration record, the paths of the installation, the
// windows it hides and controls, the launcher's controls, and every command,
// timer and notification handler of the shell.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ce/afx/c_ce_command_bar.h"
#include "ce/afx/c_dialog.h"
#include "ce/afx/c_menu.h"
#include "ce/kernel.h"
#include "ce/power.h"
#include "common/config_record.h"
#include "common/image_button.h"
#include "common/reset_block.h"
#include "shell/document_programs.h"
#include "shell/event_log.h"
#include "supervision/bar_update.h"
#include "supervision/shell_notification.h"

class CPowerStripDlg;

class CLauncherDlg : public CDialog {
 public:
  explicit CLauncherDlg(CWnd* parent = nullptr);
  ~CLauncherDlg() override;

  // Finds the companion bar (starting it when it does not run) and tells it
  // whether another program is in front and whether a network session runs.
  void NotifyBar(BOOL appInFront, BOOL sessionActive);
  // NotifyBar, unless the bar running now was last told exactly that: a
  // repeated state changes nothing in the bar.
  void KeepBarInformed(BOOL appInFront, BOOL sessionActive);
  // One line in the event log; `detail` is used by the events that carry one,
  // `m_currentItemName` by those that name a program.
  void LogEvent(int code, std::u16string_view detail);
  // The command bar with the menu and the toolbar; made again after the
  // slot assignment has shown its own toolbar.
  void BuildMenuBar();

  // --- State shared by the shell's parts ---
  std::u16string m_serverAddress;
  int m_serverPort = 0;
  // Written by the network report thread as well: whole words, no lock.
  std::atomic<BOOL> m_sessionActive = FALSE;
  // A network report thread has been started and has not ended: set by the
  // tick that starts it, cleared by the thread as its last step.
  std::atomic<BOOL> m_reportRunning = FALSE;
  BOOL m_sessionBegun = FALSE;
  // The clock button's next animation frame while a session runs (0..4).
  int m_syncIconFrame = 0;
  std::atomic<BOOL> m_networkPolling = FALSE;
  BOOL m_landscape = FALSE;
  std::u16string m_dateTimeText;
  std::u16string m_batteryText;
  std::u16string m_acLineText;
  std::u16string m_batteryFlagText;
  std::u16string m_networkText;
  std::u16string m_deviceId;
  HWND m_selfWnd = nullptr;
  CCeCommandBar m_commandBar;
  HWND m_taskBarWnd = nullptr;
  HWND m_barWnd = nullptr;
  BOOL m_acOnlineShown = FALSE;
  BOOL m_acOfflineShown = FALSE;
  BOOL m_lowBatteryShown = FALSE;
  BOOL m_batteryWarned = FALSE;
  std::u16string m_programPath;
  std::u16string m_programFolder;
  std::u16string m_installRoot;
  SlotTexts m_slotCaptions;
  std::u16string m_currentItemName;
  SlotTexts m_slotPaths;
  std::array<PROCESS_INFORMATION, kSlotCount> m_slotProcessInfo{};
  std::array<HANDLE, kSlotCount> m_slotProcesses{};
  HWND m_batteryLabel = nullptr;
  HWND m_clockLabel = nullptr;
  ConfigRecord m_config;
  ResetBlock m_resetBlock;
  HICON m_appIcon = nullptr;
  std::array<CImageButton, kSlotCount> m_slotButtons;
  CImageButton m_batteryButton;
  CImageButton m_clockButton;
  BOOL m_slotAssignMode = FALSE;
  int m_chosenSlot = 0;
  std::u16string m_currentPassword;
  BOOL m_killArmed = FALSE;
  COLORREF m_buttonColour = RGB(143, 160, 144);
  SlotTexts m_pendingSlotPaths;
  // The slot assignment's choices of this run: the browser's style value as
  // text (empty when not chosen) and the "Hide Command Bar" choice.
  SlotTexts m_pendingSlotStyles;
  std::array<int, kSlotCount> m_pendingHideCommandBar{};
  SlotTexts m_slotAssocExe;
  // Owned by the supervisor timer, the settings shortcuts and the updater.
  BOOL m_explorerOpen = FALSE;
  BOOL m_settingsOpened = FALSE;
  BOOL m_registryFlushed = FALSE;
  // Written by the update worker while it runs.
  std::atomic<BOOL> m_updateBusy = FALSE;
  BOOL m_updatePending = FALSE;
  // An installed update's new bar or shell still waits in the staging folder.
  BOOL m_updateFinishing = FALSE;
  CBarSwapRetry m_barSwapRetry;
  // Seconds of the device clock at the last file change or update detection.
  std::int64_t m_lastActivityTime = 0;
  // The task menu's resource, loaded anew at every task command, and its
  // pop-up as last shown, which the choice reads.
  CMenu m_taskMenuResource;
  HMENU m_taskMenu = nullptr;
  // Owned by the battery monitor.
  SYSTEM_POWER_STATUS_EX m_powerStatus{};
  BYTE m_batteryFlagUnknown = FALSE;
  BYTE m_percentUnknown = FALSE;
  BYTE m_fullChargeAnnounced = FALSE;
  int m_batteryTickCount = 0;
  // The power strips placed on power pages; a strip whose page has closed
  // is let go at the next placement, the rest with the launcher.
  std::vector<std::unique_ptr<CPowerStripDlg>> m_powerStrips;
  // The update message, the countdown and the script engine's notice.
  CShellNotification m_notification;
  BOOL m_notificationShown = FALSE;
  // The folder last examined by the update worker or the script engine.
  std::u16string m_lastDirectory;

 protected:
  // The task menu's choices come here before the ordinary routing.
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DeclareMessageMap(CMessageMap& map) override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnSettingChange(UINT flags, LPCWSTR section);
  void OnClose();
  void OnPaint();
  // Every timer of the launcher; the ticks' work is the supervision's.
  void OnTimer(UINT_PTR id);
  LRESULT OnFileChangeInfo(WPARAM wparam, LPARAM lparam);

 private:
  void StretchToScreen();
  void ShowMessage(const std::u16string& text);

  // Held for the life of the process: a second shell sees it exists.
  HANDLE m_instanceMutex = nullptr;
  std::unique_ptr<CEventLog> m_eventLog;
  // The bar window NotifyBar last told its state, and the state.
  HWND m_barToldWnd = nullptr;
  std::u16string m_barToldState;
};
