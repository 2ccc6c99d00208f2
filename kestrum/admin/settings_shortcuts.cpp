#include "admin/settings_shortcuts.h"

#include <string>

#include "admin/password_gate.h"
#include "admin/settings_dlg.h"
#include "admin/soft_reset.h"
#include "ce/crt.h"
#include "ce/kernel.h"
#include "common/record_file.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"
#include "supervision/timer_ids.h"

namespace {

constexpr const WCHAR* kControlPanelHost = u"\\Windows\\ctlpnl.exe";
constexpr const WCHAR* kWindowsFolder = u"\\Windows\\";

// The applets and pages of the device family's control panel.
constexpr int kClockApplet = 16;
constexpr int kNetworkApplet = 17;
constexpr int kScreenApplet = 7;
constexpr int kScreenAlignmentPage = 1;
constexpr int kPowerApplet = 3;

BOOL StartProgram(const WCHAR* program, const std::u16string& commandLine = {}) {
  std::u16string line = commandLine;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program, line.empty() ? nullptr : line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      nullptr, &started))
    return FALSE;
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return TRUE;
}

std::u16string AppletCommandLine(const WCHAR* library, int applet, int page) {
  WCHAR text[64] = {};
  swprintf(text, 64, u"%s,%d,%d", library, applet, page);
  return text;
}

void ShowMessage(CLauncherDlg& launcher, const std::u16string& text) {
  launcher.MessageBox(text.c_str(), u"Kestrum", MB_OK);
}

// The gate when `guarded`; TRUE when the command may go on.
BOOL PassGateIf(CLauncherDlg& launcher, LONG guarded, GateMode mode) {
  return !guarded || RunPasswordGate(launcher, mode);
}

// The shell is leaving the front for a program of the device: the bar takes
// over, and a failure to start is not reported.
void OpenControlPanelApplet(CLauncherDlg& launcher, const WCHAR* itemName, int applet, int page) {
  launcher.m_currentItemName = itemName;
  launcher.NotifyBar(TRUE, launcher.m_sessionActive);
  StartProgram(kControlPanelHost, AppletCommandLine(u"cplmain.cpl", applet, page));
}

}  // namespace

void RunClockCommand(CLauncherDlg& launcher) {
  const GateMode mode = launcher.m_config.lockDateTime ? GateMode::PasswordOrResponse : GateMode::PasswordOnly;
  if (!RunPasswordGate(launcher, mode)) return;
  launcher.LogEvent(EVENT_TIME_CHANGE, u"");
  OpenControlPanelApplet(launcher, u"Clock", kClockApplet, 0);
}

void RunNetworkSettingsCommand(CLauncherDlg& launcher) {
  if (!launcher.m_config.enableNetworkButton) return;
  if (!PassGateIf(launcher, launcher.m_config.lockNetworkSettings, GateMode::PasswordOrResponse)) return;
  launcher.LogEvent(EVENT_IP_CONFIG, u"");
  OpenControlPanelApplet(launcher, u"NetWork", kNetworkApplet, 0);
}

void RunScreenAlignmentCommand(CLauncherDlg& launcher) {
  if (!launcher.m_config.enableAlignButton) return;
  if (!PassGateIf(launcher, launcher.m_config.lockDisplaySettings, GateMode::PasswordOrResponse)) return;
  OpenControlPanelApplet(launcher, u"Control Panel", kScreenApplet, kScreenAlignmentPage);
}

void RunPowerStatusCommand(CLauncherDlg& launcher) {
  if (!PassGateIf(launcher, launcher.m_config.lockPowerStatus, GateMode::PasswordOrResponse)) return;
  launcher.m_currentItemName = u"Power";
  launcher.NotifyBar(TRUE, launcher.m_sessionActive);
  // Devices with their own power program and applet open those instead.
  const std::u16string folder = kWindowsFolder;
  const std::u16string commandLine = FileExists(folder + u"PowerCPL.cpl")
                                         ? AppletCommandLine(u"PowerCPL.cpl", 0, 0)
                                         : AppletCommandLine(u"cplmain.cpl", kPowerApplet, 0);
  const std::u16string powerProgram = folder + u"Power.exe";
  StartProgram(FileExists(powerProgram) ? powerProgram.c_str() : kControlPanelHost, commandLine);
  // A second from now the power page is up and gets the strip.
  launcher.SetTimer(TIMER_POWER_STRIP, kPowerStripMs, nullptr);
}

void RunSettingsCommand(CLauncherDlg& launcher) {
  if (!launcher.m_config.enableSettings) return;
  launcher.m_currentItemName = u"Settings";
  launcher.NotifyBar(TRUE, launcher.m_sessionActive);
  CSettingsDlg settings(launcher);
  settings.m_password = launcher.m_currentPassword;
  settings.DoModal();
  if (!settings.m_appletOpened) return;
  // What an applet changed takes hold, and the shell's and the bar's
  // titles come back, with a restart of the device.
  ShowMessage(launcher, u"Device will be Soft Reset...");
  launcher.LogEvent(EVENT_SOFT_RESET, u"");
  if (!SoftResetDevice()) ShowMessage(launcher, u"Can not Soft Reset PPC");
}

void RunCalculatorCommand(CLauncherDlg& launcher) {
  if (!launcher.m_config.enableCalculator) return;
  launcher.m_currentItemName = u"Calc";
  if (!StartProgram(u"Calc")) ShowMessage(launcher, u"Cannot run Calc");
  launcher.NotifyBar(TRUE, launcher.m_sessionActive);
}

void RunFileExplorerCommand(CLauncherDlg& launcher) {
  if (!launcher.m_config.enableFileExplorer) return;
  if (!RunPasswordGate(launcher, GateMode::PasswordOrResponse)) return;
  launcher.LogEvent(EVENT_FILE_EXPLORER, u"");
  // The flag follows the administrator's intent, whether or not the
  // explorer could be started or found.
  if (launcher.m_explorerOpen) {
    if (HWND explorer = FindWindowW(nullptr, u"File Explorer")) {
      SetForegroundWindow(explorer);
      PostMessageW(explorer, WM_CLOSE, 0, 0);
    }
  } else if (!StartProgram(u"fexplore")) {
    ShowMessage(launcher, u"No Puede Ejecutar fexplore");
  }
  launcher.m_explorerOpen = !launcher.m_explorerOpen;
}
