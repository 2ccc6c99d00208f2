#include "supervision/update_check.h"

#include "admin/soft_reset.h"
#include "ce/afx/c_time.h"
#include "ce/afx/c_win_thread.h"
#include "ce/dialogs.h"
#include "common/update_folder_check.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"
#include "supervision/update_end.h"
#include "supervision/update_files.h"
#include "supervision/update_texts.h"
#include "supervision/update_thread.h"

namespace {

std::int64_t Now() { return CTime::GetCurrentTime().GetTime(); }

// Whether the staged update may be installed; one that may not is gone
// afterwards. An update installed already, or whose list the network
// report's clean-up has removed, has nothing left to check.
bool StagedUpdateAccepted(CLauncherDlg& launcher, const UpdateFiles& files) {
  if (!FileExists(files.list) || UpdateAlreadyInstalled(files)) return true;
  const UpdateFolderCheck check = CheckUpdateFolder(files.staging);
  if (check.Installable()) return true;
  RefuseUpdate(launcher, check.reason);
  return false;
}

// True when the device is going down for the update.
bool RunCountdown(CLauncherDlg& launcher) {
  const std::int64_t elapsed = Now() - launcher.m_lastActivityTime;
  const int left = static_cast<int>(kCountdownSeconds - elapsed);
  launcher.m_notification.Show(launcher.m_hWnd, kCountdownTitle, CountdownHtml(left), launcher.m_notificationShown);
  return elapsed >= kCountdownSeconds && ResetForUpdate(launcher);
}

void DetectStagedUpdate(CLauncherDlg& launcher, const UpdateFiles& files) {
  launcher.m_updateFinishing = FALSE;
  if (!FileExists(files.list)) {
    ClearEndedUpdateMarkers(files);
    return;
  }
  // Found again after the reset that followed its installation. A program
  // still staged needs no reset: the heartbeat swaps a bar in whenever the
  // launcher is in front, the bar the shell at its own ticks.
  if (UpdateAlreadyInstalled(files)) {
    if (ProgramWaitsInStaging(files)) {
      ClearResetMarkers(files);
      launcher.m_updateFinishing = TRUE;
    } else {
      EndInstalledUpdate(files);
    }
    return;
  }
  launcher.m_updatePending = TRUE;
  launcher.m_lastActivityTime = Now();
  CreateEmptyFile(files.runMarker);
}

void StartInstallation(CLauncherDlg& launcher, const UpdateFiles& files) {
  if (!StagedUpdateAccepted(launcher, files)) return;
  AfxBeginThread(UpdateThread, &launcher, THREAD_PRIORITY_NORMAL, 0, 0, nullptr);
}

}  // namespace

void RunUpdateCheck(CLauncherDlg& launcher) {
  const UpdateFiles files(launcher.m_installRoot);
  if (launcher.m_updatePending && InstalledUpdateCleanedUp(files)) {
    launcher.m_updatePending = FALSE;
    ClearEndedUpdateMarkers(files);
  }
  // The installation follows the restart; only a reset that failed lets it
  // start at once.
  if (launcher.m_updatePending && !launcher.m_updateBusy && RunCountdown(launcher)) return;
  if (!launcher.m_updatePending) DetectStagedUpdate(launcher, files);
  if (FileExists(files.runMarker) && FileExists(files.bootMarker) && !launcher.m_updateBusy)
    StartInstallation(launcher, files);
}

BOOL ResetForUpdate(CLauncherDlg& launcher) {
  const UpdateFiles files(launcher.m_installRoot);
  if (!StagedUpdateAccepted(launcher, files)) return FALSE;
  launcher.LogEvent(EVENT_SOFT_RESET, u"");
  CreateEmptyFile(files.bootMarker);
  if (SoftResetDevice()) return TRUE;
  MessageBoxW(launcher.m_hWnd, kSoftResetFailed.data(), u"Kestrum", MB_OK);
  return FALSE;
}

void OnUpdateNotificationOk(CLauncherDlg& launcher) { ResetForUpdate(launcher); }

void RefuseUpdate(CLauncherDlg& launcher, std::u16string_view reason) {
  launcher.LogEvent(EVENT_UPDATE, u"refused: " + std::u16string(reason));
  RemoveRefusedUpdate(UpdateFiles(launcher.m_installRoot));
  launcher.m_updatePending = FALSE;
}
