#include "shell/launcher_dlg.h"

#include "admin/exit_command.h"
#include "admin/stored_password.h"
#include "ce/afx/c_data_exchange.h"
#include "ce/afx/c_win_app.h"
#include "ce/kernel.h"
#include "ce/storage.h"
#include "common/device_identity.h"
#include "common/install_paths.h"
#include "resources/resource_ids.h"
#include "shell/bar_state_message.h"
#include "shell/browser_full_screen.h"
#include "shell/clock_restore.h"
#include "shell/date_time_text.h"
#include "shell/hardware_keys.h"
#include "shell/launcher_commands.h"
#include "shell/launcher_grid.h"
#include "shell/launcher_layout.h"
#include "shell/launcher_menu_bar.h"
#include "shell/reset_detection.h"
#include "shell/slot_launching.h"
#include "shell/standard_shell.h"
#include "supervision/bar_update.h"
#include "supervision/card_return.h"
#include "supervision/file_change_handler.h"
#include "supervision/launcher_background.h"
#include "supervision/power_strip.h"
#include "supervision/self_installation.h"
#include "supervision/skin_colour.h"
#include "supervision/start_up_shortcuts.h"
#include "supervision/task_switcher.h"
#include "supervision/timer_ids.h"

CLauncherDlg::CLauncherDlg(CWnd* parent) : CDialog(static_cast<UINT>(IDD_LAUNCHER), parent) {
  m_appIcon = AfxGetApp()->LoadIcon(IDI_KESTRUM);
}

CLauncherDlg::~CLauncherDlg() = default;

void CLauncherDlg::DeclareMessageMap(CMessageMap& map) {
  CDialog::DeclareMessageMap(map);
  map.OnActivate(this, &CLauncherDlg::OnActivate);
  map.OnSettingChange(this, &CLauncherDlg::OnSettingChange);
  map.OnClose(this, &CLauncherDlg::OnClose);
  map.OnPaint(this, &CLauncherDlg::OnPaint);
  map.OnTimer(this, &CLauncherDlg::OnTimer);
  map.OnMessage(WM_FILECHANGEINFO, this, &CLauncherDlg::OnFileChangeInfo);
  DeclareLauncherCommands(map, *this);
  // Taps on the battery and clock texts.
  map.OnCommand(IDC_BATTERY_TEXT, [] {});
  map.OnCommand(IDC_CLOCK_TEXT, [] {});
  for (int k = 1; k <= static_cast<int>(kSlotCount); ++k)
    map.OnCommand(static_cast<UINT>(IDC_SLOT_BUTTONS[k - 1]), [this, k] { OnSlotButton(*this, k); });
}

BOOL CLauncherDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  if (IsTaskEntry(id)) OnTaskChoice(*this, id);
  return CDialog::OnCommand(wparam, lparam);
}

void CLauncherDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_BATTERY_BUTTON, m_batteryButton);
  DDX_Control(dx, IDC_CLOCK_BUTTON, m_clockButton);
}

BOOL CLauncherDlg::OnInitDialog() {
  // The window is stretched over the screen below, not by the framework.
  m_bFullScreen = FALSE;
  CDialog::OnInitDialog();
  m_buttonColour = RGB(143, 160, 144);

  WCHAR path[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  m_programPath = path;
  m_programFolder = ProgramFolderOf(m_programPath);
  m_installRoot = InstallRootOf(m_programPath);

  // One shell at a time; the storage card's autorun copy of the program is
  // never the shell itself.
  m_instanceMutex = CreateMutexW(nullptr, FALSE, u"Kestrum");
  const bool another = GetLastError() == ERROR_ALREADY_EXISTS;
  if (another || m_programPath.find(u"autorun") != std::u16string::npos) {
    // The device runs the autorun copy with "install" as the card comes in:
    // the shell on the card comes back with it, and takes the name over.
    if (!another && AfxGetApp()->m_lpCmdLine == u"install") {
      CloseHandle(m_instanceMutex);
      m_instanceMutex = nullptr;
      StartShellOfInsertedCard();
    }
    CDialog::OnOK();
    return TRUE;
  }
  // Before anything can wait for the user: while a box of the start-up is
  // up, the task bar's Start menu would lead out of the kiosk.
  m_taskBarWnd = HideStandardShell();

  SetWindowText(u"Kestrum");
  CaptureHardwareKeys(m_hWnd);
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_appIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_appIcon));
  CenterWindow();

  m_batteryText.clear();
  m_acLineText.clear();
  m_batteryFlagText.clear();
  m_networkText.clear();
  m_currentPassword.clear();
  m_explorerOpen = m_settingsOpened = m_registryFlushed = FALSE;
  m_dateTimeText = LocalDateTimeText();
  m_acOnlineShown = m_acOfflineShown = m_lowBatteryShown = m_batteryWarned = FALSE;

  m_buttonColour = LoadSkinColour(m_installRoot, m_buttonColour);
  m_deviceId = ReadDeviceId();
  m_eventLog = std::make_unique<CEventLog>(m_installRoot, m_deviceId);

  RunSelfInstallationCheck({m_installRoot, m_programFolder, m_programPath}, m_hWnd, m_config, m_resetBlock);
  // Before the clock box can wait for the user: a reset while it is up must
  // find the start-up shortcut that the hard reset erased, or the device
  // would boot into its standard shell.
  if (ReadBootCount() == 1) CreateStartUpShortcuts(m_programPath);
  const ClockRestore restored = RestoreClockAfterReset(m_config, m_resetBlock);
  if (restored.attempted) ShowMessage(restored.message);

  FillSlots(*this);
  UpdateData(FALSE);
  m_currentPassword = SecureStoredPassword(m_installRoot, m_config);
  DetectResets(m_installRoot, m_programPath, m_resetBlock, *m_eventLog);
  ResolveDocumentPrograms(m_slotPaths, m_slotAssocExe);
  LogEvent(EVENT_STARTUP, u"");

  m_sessionActive = m_sessionBegun = m_networkPolling = FALSE;
  m_syncIconFrame = 0;
  if (m_config.wirelessReporting && !m_config.noConnect) {
    m_networkPolling = TRUE;
    SetTimer(TIMER_NETWORK_REPORT, kNetworkReportMs, nullptr);
  }
  m_serverAddress = TextOf(m_config.serverAddress);
  m_serverPort = m_config.serverPort;

  m_clockLabel = ::GetDlgItem(m_hWnd, IDC_CLOCK_TEXT);
  m_batteryLabel = ::GetDlgItem(m_hWnd, IDC_BATTERY_TEXT);
  m_updateBusy = FALSE;

  NotifyBar(FALSE, FALSE);
  SetUpStatusButtons(*this);
  StretchToScreen();
  // Again, for a task bar that came up while the start-up ran.
  if (HWND taskBar = HideStandardShell()) m_taskBarWnd = taskBar;
  m_selfWnd = FindWindowW(nullptr, u"Kestrum");
  BuildMenuBar();
  m_barWnd = ReplaceBarFromUpdateFolder(m_installRoot, m_barWnd).barWnd;
  // A second bar ends by itself when one already runs.
  StartBarProgram(m_installRoot);
  m_barWnd = FindBarWindow();

  m_slotAssignMode = FALSE;
  m_killArmed = FALSE;
  if (HWND explorer = FindWindowW(nullptr, u"File Explorer")) {
    ::SetForegroundWindow(explorer);
    PostMessageW(explorer, WM_CLOSE, 0, 0);
  }
  ::SetForegroundWindow(m_hWnd);
  SetTimer(TIMER_HEARTBEAT, kHeartbeatMs, nullptr);
  SetTimer(TIMER_UPDATE_CHECK, kUpdateCheckMs, nullptr);
  m_landscape = FALSE;
  m_registryFlushed = FALSE;
  m_updatePending = FALSE;

  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = OSVERSIONINFO_DEVICE_SIZE;
  if (m_config.checkUpdateOnline && GetVersionExW(&version) && version.dwMajorVersion >= 3)
    SHChangeNotifyRegister(m_hWnd, nullptr);
  WriteBrowserFullScreen(m_config.ieFullScreen);
  return TRUE;
}

void CLauncherDlg::NotifyBar(BOOL appInFront, BOOL sessionActive) {
  m_barWnd = FindBarWindow();
  if (!m_barWnd) {
    StartBarProgram(m_installRoot);
    m_barWnd = FindBarWindow();
  }
  if (!m_barWnd) return;
  m_barToldState = BarStateText(appInFront, sessionActive);
  SendBarStateMessage(m_barWnd, m_barToldState);
  m_barToldWnd = m_barWnd;
}

void CLauncherDlg::KeepBarInformed(BOOL appInFront, BOOL sessionActive) {
  const HWND bar = FindBarWindow();
  if (bar && bar == m_barToldWnd && BarStateText(appInFront, sessionActive) == m_barToldState) {
    m_barWnd = bar;
    return;
  }
  NotifyBar(appInFront, sessionActive);
}

void CLauncherDlg::LogEvent(int code, std::u16string_view detail) {
  if (m_eventLog) m_eventLog->LogEvent(code, detail, m_currentItemName);
}

// Enter and Escape reach here; only the exit command may end the shell.
void CLauncherDlg::OnOK() { RunExitCommand(*this); }
void CLauncherDlg::OnCancel() { RunExitCommand(*this); }

void CLauncherDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  m_currentItemName.clear();
  NotifyBar(state == WA_INACTIVE ? TRUE : FALSE, m_sessionActive);
  CWnd::OnActivate(state, other, minimized);
}

void CLauncherDlg::OnSettingChange(UINT flags, LPCWSTR section) {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_DISPLAYORIENTATION;
  ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr);
  m_landscape = mode.dmDisplayOrientation == DMDO_90 || mode.dmDisplayOrientation == DMDO_270;
  // A turned screen has other edges: the launcher covers it again, or what
  // lies behind shows beside it and a tap there brings it forward.
  StretchToScreen();
  LayOutLauncher(*this);
  CWnd::OnSettingChange(flags, section);
}

// The bar closes the shell this way before it swaps in a new one: the next
// shell hides the standard shell again, so nothing is given back here.
void CLauncherDlg::OnClose() {
  ReleaseHardwareKeys(m_hWnd);
  CDialog::OnCancel();
  Default();
}

void CLauncherDlg::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  PaintLauncherBackground(m_hWnd, dc, m_installRoot, m_landscape);
  ::EndPaint(m_hWnd, &paint);
}

// Every change on the device arrives here while the update watch is on. The
// updater acts on the changes in its folders; each notification is handed
// back to the shell services once read, or they would pile up for as long
// as the shell runs.
LRESULT CLauncherDlg::OnFileChangeInfo(WPARAM, LPARAM lparam) {
  auto* change = reinterpret_cast<FILECHANGENOTIFY*>(lparam);
  if (change) OnFileChange(*this, *change);
  SHChangeNotifyFree(change);
  return 0;
}

void CLauncherDlg::BuildMenuBar() { BuildLauncherMenuBar(m_commandBar, *this); }

void CLauncherDlg::StretchToScreen() {
  RECT rect{};
  GetWindowRect(&rect);
  HDC dc = ::GetDC(m_hWnd);
  const int width = GetDeviceCaps(dc, HORZRES);
  const int height = GetDeviceCaps(dc, VERTRES);
  ::ReleaseDC(m_hWnd, dc);
  MoveWindow(rect.left, rect.top, width - rect.left, height - rect.top, TRUE);
}

void CLauncherDlg::ShowMessage(const std::u16string& text) { MessageBox(text.c_str(), u"Kestrum", MB_OK); }
