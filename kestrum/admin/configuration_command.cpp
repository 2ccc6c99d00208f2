#include "admin/configuration_command.h"

#include "admin/configuration_pages.h"
#include "admin/configuration_sheet.h"
#include "admin/password_gate.h"
#include "common/config_file.h"
#include "shell/bar_state_message.h"
#include "shell/browser_full_screen.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"
#include "supervision/timer_ids.h"

namespace {

constexpr DWORD kBarCloseWaitMs = 500;

// The bar reads the record only when it starts, so a new one is started.
void RestartBar(CLauncherDlg& launcher) {
  if (HWND bar = FindBarWindow()) {
    SetForegroundWindow(bar);
    PostMessageW(bar, WM_CLOSE, 0, 0);
  }
  Sleep(kBarCloseWaitMs);
  StartBarProgram(launcher.m_installRoot);
  launcher.m_barWnd = FindBarWindow();
}

void SaveConfiguration(CLauncherDlg& launcher, const CConfig1& page1, const CConfig2& page2, const CConfig3& page3) {
  // What else changed in the file meanwhile (a new password) is kept.
  SaveConfigRecord(launcher.m_installRoot, launcher.m_config,
                   [&](ConfigRecord& record) { StoreConfigPages(page1, page2, page3, record); });
  RestartBar(launcher);
  WriteBrowserFullScreen(launcher.m_config.ieFullScreen);
}

// Whatever the sheet's end, the shell's supervision runs again, with the
// network options as they now stand.
void RestartTimers(CLauncherDlg& launcher) {
  launcher.SetTimer(TIMER_HEARTBEAT, kHeartbeatMs, nullptr);
  launcher.SetTimer(TIMER_UPDATE_CHECK, kUpdateCheckMs, nullptr);
  launcher.m_networkPolling = FALSE;
  if (launcher.m_config.wirelessReporting && !launcher.m_config.noConnect) {
    launcher.SetTimer(TIMER_NETWORK_REPORT, kNetworkReportMs, nullptr);
    launcher.m_networkPolling = TRUE;
  }
}

}  // namespace

void RunConfigurationCommand(CLauncherDlg& launcher) {
  launcher.m_currentItemName = u"PassWord";
  launcher.NotifyBar(FALSE, FALSE);
  // Logged before the password, so that every attempt is on record.
  launcher.LogEvent(EVENT_OPTION_CONFIGURATION, u"");
  if (!RunPasswordDialog(launcher, GateMode::PasswordOnly)) return;
  RunConfigurationSheet(launcher);
}

void RunConfigurationSheet(CLauncherDlg& launcher) {
  launcher.KillTimer(TIMER_HEARTBEAT);
  launcher.KillTimer(TIMER_UPDATE_CHECK);
  launcher.KillTimer(TIMER_NETWORK_REPORT);

  CConfig1 page1;
  CConfig2 page2;
  CConfig3 page3;
  CMyPropertySheet sheet(&launcher);
  sheet.AddPage(&page1);
  sheet.AddPage(&page2);
  sheet.AddPage(&page3);
  FillConfigPages(launcher.m_config, page1, page2, page3);
  if (sheet.DoModal() == IDOK) SaveConfiguration(launcher, page1, page2, page3);
  RestartTimers(launcher);
}
