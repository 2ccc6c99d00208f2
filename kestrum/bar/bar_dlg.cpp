#include "bar/bar_dlg.h"

#include <algorithm>
#include <array>

#include "bar/bar_menus.h"
#include "bar/bar_state.h"
#include "bar/bar_status.h"
#include "bar/front_windows.h"
#include "bar/main_program_files.h"
#include "bar/running_program.h"
#include "bar/signed_update.h"
#include "bar/slot_display_name.h"
#include "bar/task_list.h"
#include "ce/afx/c_data_exchange.h"
#include "ce/afx/c_file.h"
#include "ce/afx/c_win_app.h"
#include "ce/aygshell.h"
#include "ce/kernel.h"
#include "ce/power.h"
#include "common/config_file.h"
#include "common/install_paths.h"
#include "resources/resource_ids.h"

namespace {

// The controls that Internet Explorer in full-screen mode greys; the start
// button stands for all of them.
constexpr std::array<int, 5> kBrowserGreyedControls = {IDC_BAR_START, IDC_BAR_ACTIVITY, IDC_BAR_CALCULATOR,
                                                       IDC_BAR_BATTERY, IDC_BAR_KEYBOARD};

// The synthetic tap that hands the front back after a tap on the bar: the
// left edge of the screen at about 92 % of its height.
constexpr DWORD kTapFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP;
constexpr DWORD kTapY = 60000;

constexpr int kBarWidth = 320;
constexpr int kBarHeight = 26;
// The battery percentage's letters, in pixels of the em.
constexpr int kBatteryTextPixels = 8;
constexpr DWORD kUpdateWaitMs = 500;
constexpr DWORD kAutorunWaitMs = 1000;
// A shell whose window is missing this many ticks in a row has ended.
constexpr int kTicksBeforeShellRestart = 2;
// The longest wait between two tries of a copy that keeps failing: half an
// hour of ticks.
constexpr int kMostTicksBetweenCopies = 3600;
// The show command that opens a document maximised on the device.
constexpr int kShowDocument = 11;

std::u16string WindowTitle(HWND window) {
  WCHAR title[MAX_PATH + 1] = {};
  GetWindowTextW(window, title, MAX_PATH);
  return title;
}

bool StartProgram(LPCWSTR program) {
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started))
    return false;
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

void RemoveQuietly(const std::u16string& path) {
  try {
    CFile::Remove(path.c_str());
  } catch (const CFileException&) {
  }
}

bool EndsWith(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

CBarDlg::CBarDlg() : CDialog(static_cast<UINT>(IDD_BAR), nullptr) { m_icon = AfxGetApp()->LoadIcon(IDI_BAR_APP); }

CBarDlg::~CBarDlg() {
  if (m_batteryFont) DeleteObject(m_batteryFont);
}

void CBarDlg::DeclareMessageMap(CMessageMap& map) {
  CDialog::DeclareMessageMap(map);
  map.OnCommand(IDC_BAR_START, this, &CBarDlg::OnStartButton);
  map.OnCommandRange(ID_BAR_SLOT_FIRST, ID_BAR_SLOT_FIRST + ConfigRecord::kSlotCount - 1,
                     [this](UINT id) { OnSlot(static_cast<int>(id - ID_BAR_SLOT_FIRST)); });
  map.OnCommand(ID_BAR_RETURN_KESTRUM, this, &CBarDlg::OnReturnKestrum);
  map.OnCommand(IDC_BAR_CALCULATOR, this, &CBarDlg::OnCalculator);
  map.OnCommand(IDC_BAR_CALCULATOR_ICON, this, &CBarDlg::OnCalculator);
  map.OnCommand(IDC_BAR_KEYBOARD, this, &CBarDlg::OnKeyboardButton);
  map.OnCommand(IDC_BAR_KEYBOARD_ICON, this, &CBarDlg::ToggleKeyboard);
  map.OnCommand(IDC_BAR_CLOSE, this, &CBarDlg::OnCloseButton);
  // The battery text and the activity indicator only show something.
  map.OnCommand(IDC_BAR_BATTERY, [] {});
  map.OnCommand(IDC_BAR_ACTIVITY, [] {});
  map.OnCopyData(this, &CBarDlg::OnCopyData);
  map.OnMessage(WM_CTLCOLORSTATIC, this, &CBarDlg::OnTitleColours);
  map.OnMessage(WM_CTLCOLORDLG, this, &CBarDlg::OnStripColours);
  map.OnTimer(this, &CBarDlg::OnTimer);
  map.OnClose(this, &CBarDlg::OnClose);
}

void CBarDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_BAR_START, m_startButton);
  DDX_Control(dx, IDC_BAR_CALCULATOR, m_calcButton);
  DDX_Control(dx, IDC_BAR_BATTERY, m_batteryButton);
  DDX_Control(dx, IDC_BAR_KEYBOARD, m_keyboardButton);
  DDX_Control(dx, IDC_BAR_CLOSE, m_closeButton);
  DDX_Control(dx, IDC_BAR_ACTIVITY, m_activityButton);
}

BOOL CBarDlg::OnInitDialog() {
  // The bar is a strip, not a full-screen dialog.
  m_bFullScreen = FALSE;
  CDialog::OnInitDialog();

  m_instanceMutex = CreateMutexW(nullptr, FALSE, u"Taskrail");
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    if (m_pWndEmptyCB) m_pWndEmptyCB->ShowWindow(SW_HIDE);
    EndDialog(IDOK);
    return TRUE;
  }

  SetWindowText(u"Taskrail");
  m_sessionActive = FALSE;
  m_animationStep = 0;
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));

  WCHAR path[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  m_programPath = path;
  m_programFolder = ProgramFolderOf(m_programPath);
  m_installRoot = InstallRootOf(m_programPath);

  // The shell writes the record before it starts the bar; without one the
  // bar runs on a new installation's values (no slots, the usual buttons).
  ReadConfigRecord(m_installRoot, m_record);

  SetUpButtons();
  FitTitleField();

  m_taskBarWnd = FindWindowW(u"HHTaskBar", nullptr);
  m_taskBarRect = TaskBarRect();

  SetForegroundWindow();
  SHFullScreen(m_hWnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
  if (m_pWndEmptyCB) m_pWndEmptyCB->ShowWindow(SW_HIDE);
  SHDoneButton(m_hWnd, SHDB_HIDE);
  SetWindowPos(&CWnd::wndTopMost, 0, 0, kBarWidth, kBarHeight, SWP_SHOWWINDOW);
  SetTimer(TIMER_SUPERVISION, kSupervisionMs, nullptr);

  m_shellWnd = FindShellWindow();
  m_ownWnd = FindWindowW(nullptr, u"Taskrail");
  ::ShowWindow(m_ownWnd, SW_HIDE);
  m_sipShown = FALSE;
  return TRUE;
}

void CBarDlg::SetUpButtons() {
  const auto font = SendMessage(WM_GETFONT);
  for (CImageButton* button : {&m_startButton, &m_calcButton, &m_batteryButton, &m_keyboardButton, &m_closeButton,
                               &m_activityButton})
    button->SendMessage(WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  m_startButton.LoadIcons(IDI_BAR_START, 32, 32);
  m_calcButton.LoadIcons(IDI_BAR_CALCULATOR, 16, 16);
  LOGFONTW small{};
  small.lfHeight = -kBatteryTextPixels;
  small.lfWeight = FW_NORMAL;
  std::copy_n(u"Tahoma", 7, small.lfFaceName);
  if (!m_batteryFont) m_batteryFont = CreateFontIndirectW(&small);
  if (m_batteryFont) m_batteryButton.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_batteryFont), TRUE);
  m_batteryButton.LoadIcons(IDI_BAR_BATTERY, 16, 16);
  // Replaced by the percentage before the bar is first shown.
  m_batteryButton.SetWindowText(u"12h");
  m_batteryText = u"12h";
  m_batteryButton.SetIconPlacement(CImageButton::kIconAbove, TRUE);
  m_keyboardButton.LoadIcons(m_record.showKeyboardIcon ? IDI_BAR_KEYBOARD : IDI_BAR_TASKS, 16, 16);
  m_closeButton.LoadIcons(IDI_BAR_CLOSE, 16, 16);
  m_activityButton.LoadIcons(IDI_BAR_ACTIVITY_IDLE, 16, 16);
}

// The small buttons lie over the right part of the title field: the field
// ends where the first of them begins, so that a long title is cut there
// rather than running under them and out again beyond the last one.
void CBarDlg::FitTitleField() {
  HWND title = ::GetDlgItem(m_hWnd, IDC_BAR_TITLE);
  HWND first = ::GetDlgItem(m_hWnd, IDC_BAR_ACTIVITY);
  if (!title || !first) return;
  RECT field{}, button{};
  ::GetWindowRect(title, &field);
  ::GetWindowRect(first, &button);
  if (button.left <= field.left || button.left >= field.right) return;
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&field), 2);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&button), 2);
  ::MoveWindow(title, field.left, field.top, button.left - field.left, field.bottom - field.top, TRUE);
}

// The title field is disabled so that it takes no taps, but it shows the
// title of the program in front as plain text, not greyed.
LRESULT CBarDlg::OnTitleColours(WPARAM dc, LPARAM control) {
  if (reinterpret_cast<HWND>(control) != ::GetDlgItem(m_hWnd, IDC_BAR_TITLE)) return 0;
  SetTextColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

// The strip between and beyond the buttons has their face colour, so that the
// bar reads as one strip from edge to edge.
LRESULT CBarDlg::OnStripColours(WPARAM dc, LPARAM) {
  SetBkColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void CBarDlg::OnOK() {}
void CBarDlg::OnCancel() {}

void CBarDlg::OnClose() {
  CDialog::OnOK();
  Default();
}

// --- Start menu ---

void CBarDlg::OnStartButton() {
  KillTimer(TIMER_SUPERVISION);
  // Slot changes show at the next opening; an unreadable file leaves the
  // copy the bar holds.
  ReadConfigRecord(m_installRoot, m_record);
  RECT bar{};
  GetWindowRect(&bar);
  m_startMenu.LoadMenu(IDR_BAR_START_MENU);
  if (CMenu* popup = m_startMenu.GetSubMenu(0)) {
    FillStartMenu(*popup, m_record);
    popup->TrackPopupMenu(0, bar.left, bar.bottom, this);
  }
  SetTimer(TIMER_SUPERVISION, kSupervisionMs, nullptr);
}

void CBarDlg::OnSlot(int slot) {
  const std::u16string path = TextOf(m_record.slots[static_cast<std::size_t>(slot)].path);
  if (path.empty()) return;
  if (HWND running = FindProgramWindow(SlotProgramFile(path))) {
    ::SetForegroundWindow(running);
    return;
  }
  if (!EndsWith(path, u"exe")) {
    SHELLEXECUTEINFO open{};
    open.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
    open.lpVerb = u"open";
    open.lpFile = path.c_str();
    open.nShow = kShowDocument;
    ShellExecuteEx(&open);
    return;
  }
  if (!StartProgram(path.c_str())) ShowMessage(u"Can't run " + path, u"Kestrum");
}

void CBarDlg::OnReturnKestrum() {
  if (m_shellWnd) ::SetForegroundWindow(m_shellWnd);
}

// --- Buttons ---

void CBarDlg::OnCalculator() {
  if (!m_record.enableCalculator) return;
  if (!StartProgram(u"Calc")) ShowMessage(u"No Puede Ejecutar Calc", u"Taskrail");
}

void CBarDlg::OnKeyboardButton() {
  if (m_record.showKeyboardIcon)
    ToggleKeyboard();
  else
    ShowTaskMenu();
}

void CBarDlg::ToggleKeyboard() {
  m_sipShown = !m_sipShown;
  SHSipPreference(m_hWnd, m_sipShown ? SIP_UP : SIP_DOWN);
}

// The program in front at the time of the press: the window the last tick
// saw may have gone since, and the next program would stay out of reach.
void CBarDlg::OnCloseButton() {
  if (!m_record.enableCloseButton) return;
  HWND target = FindProgramInFront();
  if (!target || IsShellWindow(target)) return;
  m_foregroundWnd = target;
  ::SetForegroundWindow(target);
  PostMessageW(target, WM_CLOSE, 0, 0);
}

void CBarDlg::ShowTaskMenu() {
  KillTimer(TIMER_SUPERVISION);
  const std::u16string taskList = CollectTaskList();
  RECT button{};
  m_keyboardButton.GetWindowRect(&button);
  m_taskMenu.LoadMenu(IDR_BAR_TASK_MENU);
  if (CMenu* popup = m_taskMenu.GetSubMenu(0)) {
    FillTaskMenu(*popup, taskList);
    popup->TrackPopupMenu(0, button.left, button.bottom, this);
  }
  SetTimer(TIMER_SUPERVISION, kSupervisionMs, nullptr);
}

BOOL CBarDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  if (id >= ID_BAR_TASK_FIRST && id < ID_BAR_TASK_FIRST + kBarTaskEntries && m_taskMenu.m_hMenu) {
    if (CMenu* popup = m_taskMenu.GetSubMenu(0))
      ActivateWindowTitled(MenuTextAt(*popup, static_cast<int>(id - ID_BAR_TASK_FIRST)));
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CBarDlg::RefreshBattery() {
  SYSTEM_POWER_STATUS_EX status{};
  status.BatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
  GetSystemPowerStatusEx(&status, TRUE);
  // Set only when it changes: the text is refreshed twice a second.
  std::u16string text = BatteryText(status.BatteryLifePercent);
  if (text != m_batteryText) m_batteryButton.SetWindowText(text.c_str());
  m_batteryText = std::move(text);
  if (m_sessionActive) StepActivity();
}

void CBarDlg::StepActivity() {
  if (!m_sessionActive) {
    m_activityButton.LoadIcons(IDI_BAR_ACTIVITY_IDLE, 16, 16);
    return;
  }
  m_activityButton.LoadIcons(NextActivityFrame(m_animationStep), 16, 16);
}

// The shell's state: another program in front, and a network session.
BOOL CBarDlg::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
  const BarState state = ParseBarState(data);
  if (state.shellInFront) m_taskBarRect = {};
  if (state.sessionActive) {
    m_sessionActive = TRUE;
  } else {
    m_sessionActive = FALSE;
    m_activityButton.LoadIcons(IDI_BAR_ACTIVITY_IDLE, 16, 16);
  }
  return FALSE;
}

// --- Supervision ---

void CBarDlg::OnTimer(UINT_PTR id) {
  if (id == TIMER_SUPERVISION)
    RunSupervisionTick();
  else
    CWnd::OnTimer(id);
}

void CBarDlg::RunSupervisionTick() {
  KillTimer(TIMER_SUPERVISION);
  m_shellWnd = FindShellWindow();
  ApplyBrowserRule();

  HWND foreground = ::GetForegroundWindow();
  if (foreground && foreground != m_ownWnd) {
    m_foregroundWnd = foreground;
    std::u16string title = WindowTitle(foreground);
    // Only this tick writes the field: a title it already shows is not set
    // again twice a second.
    if (title != m_foregroundTitle) SetDlgItemText(IDC_BAR_TITLE, title.c_str());
    m_foregroundTitle = std::move(title);
  } else {
    m_foregroundTitle.clear();
  }
  const bool keyboardShown = KeyboardShown();

  if (m_shellWnd && foreground == m_shellWnd) {
    CloseFileExplorer();
    HideBar();
  } else {
    RefreshBattery();
    PlaceOverTaskBar(foreground, keyboardShown);
  }

  if (LookAfterMainProgram()) return;
  SetTimer(TIMER_SUPERVISION, kSupervisionMs, nullptr);
  CWnd::OnTimer(TIMER_SUPERVISION);
}

// Greyed for as long as a full-screen Internet Explorer runs; the close
// button always stays.
void CBarDlg::ApplyBrowserRule() {
  const bool browser = m_record.ieFullScreen && FindWindowW(nullptr, u"Internet Explorer");
  const bool enabled = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_BAR_START)) != FALSE;
  if (browser == !enabled) return;
  for (int id : kBrowserGreyedControls) ::EnableWindow(::GetDlgItem(m_hWnd, id), browser ? FALSE : TRUE);
}

bool CBarDlg::KeyboardShown() const {
  SIPINFO info{};
  info.cbSize = SIPINFO_DEVICE_SIZE;
  info.dwImDataSize = 0;
  return SipGetInfo(&info) && (info.fdwFlags & SIPF_ON);
}

void CBarDlg::PlaceOverTaskBar(HWND foreground, bool keyboardShown) {
  m_taskBarWnd = FindWindowW(u"HHTaskBar", nullptr);
  if (foreground && foreground == m_ownWnd) {
    // The user has tapped the bar: the tap lands on the application below,
    // which takes the front back. Not while the keyboard is up, where it
    // would land on a key.
    if (!keyboardShown) mouse_event(kTapFlags, 0, kTapY, 0, 0);
    return;
  }
  const RECT taskBar = TaskBarRect();
  if (EqualRect(&taskBar, &m_taskBarRect)) return;
  ::MoveWindow(m_ownWnd, taskBar.left, taskBar.top, taskBar.right - taskBar.left, taskBar.bottom - taskBar.top,
               FALSE);
  ::ShowWindow(m_ownWnd, SW_SHOW);
  m_taskBarRect = taskBar;
}

// Without a standard task bar the bar takes the strip it would have had.
RECT CBarDlg::TaskBarRect() const {
  RECT rect{0, 0, GetSystemMetrics(SM_CXSCREEN), kBarHeight};
  if (m_taskBarWnd) ::GetWindowRect(m_taskBarWnd, &rect);
  return rect;
}

void CBarDlg::HideBar() {
  ::ShowWindow(m_ownWnd, SW_HIDE);
  m_taskBarRect = {};
}

void CBarDlg::CloseFileExplorer() {
  if (HWND explorer = FindWindowW(nullptr, u"File Explorer")) {
    ::SetForegroundWindow(explorer);
    PostMessageW(explorer, WM_CLOSE, 0, 0);
  }
}

bool CBarDlg::LookAfterMainProgram() {
  if (!m_mainProgramFiles) m_mainProgramFiles.emplace(m_installRoot);
  const MainProgramFiles& files = *m_mainProgramFiles;
  if (m_ticksBeforeNextCopy > 0) {
    --m_ticksBeforeNextCopy;
  } else {
    bool failed = false;
    if (UpdateIsDue(files) && MainProgramUpdateAccepted(m_installRoot)) {
      if (SwapInUpdate(files)) {
        RestartMainProgram(files.program);
        return true;
      }
      failed = true;
    }
    if (files.AutorunMissing() && CopyCanBeMade(files.program, files.autorun)) {
      if (MakeAutorunCopy(files)) {
        RestartMainProgram(files.program);
        return true;
      }
      failed = true;
    }
    NoteCopyOutcome(failed);
  }
  // A shell closed for a copy that failed comes back this way too.
  WatchForShell(files);
  return false;
}

bool CBarDlg::UpdateIsDue(const MainProgramFiles& files) {
  if (!files.UpdateOffered() || !CopyCanBeMade(files.update, files.program)) return false;
  if (!FileFound(files.program)) return true;
  // A new copy that could not be deleted after its swap holds what the main
  // program holds: compared once, it is consumed rather than swapped in on
  // every start of the bar.
  const auto update = StampOf(files.update), program = StampOf(files.program);
  if (!update || !program) return false;
  const std::pair stamps{*update, *program};
  if (m_comparedUpdate != stamps) {
    m_comparedUpdate = stamps;
    m_comparedUpdateDiffers = !SameFileContent(files.update, files.program);
    // One that cannot be deleted stays, known to be the same until either
    // file changes.
    if (!m_comparedUpdateDiffers) RemoveQuietly(files.update);
  }
  return m_comparedUpdateDiffers;
}

bool CBarDlg::SwapInUpdate(const MainProgramFiles& files) {
  CloseMainProgram();
  Sleep(kUpdateWaitMs);
  if (!CopyFileW(files.update.c_str(), files.program.c_str(), FALSE)) return false;
  // Left behind, it matches the copy in place, so it is not swapped in again.
  RemoveQuietly(files.update);
  return true;
}

bool CBarDlg::MakeAutorunCopy(const MainProgramFiles& files) {
  CloseMainProgram();
  Sleep(kAutorunWaitMs);
  return CopyFileW(files.program.c_str(), files.autorun.c_str(), FALSE) != FALSE;
}

void CBarDlg::NoteCopyOutcome(bool failed) {
  if (!failed) {
    m_failedCopies = 0;
    return;
  }
  // The first retry comes at the next tick, for a shell slow to let go of
  // its file; then 1, 3, 7... ticks are left out.
  m_failedCopies = std::min(m_failedCopies + 1, 30);
  m_ticksBeforeNextCopy = std::min((1 << (m_failedCopies - 1)) - 1, kMostTicksBetweenCopies);
}

void CBarDlg::WatchForShell(const MainProgramFiles& files) {
  if (m_shellWnd) {
    m_ticksWithoutShell = 0;
    return;
  }
  if (++m_ticksWithoutShell < kTicksBeforeShellRestart) return;
  m_ticksWithoutShell = 0;
  StartProgram(files.program.c_str());
}

void CBarDlg::CloseMainProgram() {
  if (!m_shellWnd) return;
  ::SetForegroundWindow(m_shellWnd);
  PostMessageW(m_shellWnd, WM_CLOSE, 0, 0);
}

// The new main program starts a new bar; this one closes.
void CBarDlg::RestartMainProgram(const std::u16string& program) {
  StartProgram(program.c_str());
  SetForegroundWindow();
  PostMessage(WM_CLOSE);
}

void CBarDlg::ShowMessage(const std::u16string& text, LPCWSTR caption) { MessageBox(text.c_str(), caption, MB_OK); }
