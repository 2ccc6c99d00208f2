#include "admin/exit_command.h"

#include "admin/password_gate.h"
#include "ce/afx/c_file.h"
#include "ce/afx/c_string.h"
#include "ce/crt.h"
#include "ce/storage.h"
#include "resources/resource_ids.h"
#include "shell/browser_full_screen.h"
#include "shell/event_code.h"
#include "shell/hardware_keys.h"
#include "shell/launcher_dlg.h"
#include "supervision/shell_notification.h"
#include "shell/slot_launching.h"
#include "supervision/timer_ids.h"

namespace {

// No update may start while the administrator is asked; the check resumes
// on its own period when the shell stays.
void ResumeUpdateChecks(CLauncherDlg& launcher) { launcher.SetTimer(TIMER_UPDATE_CHECK, kUpdateCheckMs); }

BOOL AdministratorConfirms(CLauncherDlg& launcher) {
  const CString question = kp::afx::LoadText(IDS_EXIT_QUESTION);
  if (launcher.MessageBox(question.c_str(), u"Kestrum", MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
  return RunPasswordGate(launcher, GateMode::PasswordOrResponse);
}

void ShowStandardShell(CLauncherDlg& launcher) {
  launcher.m_taskBarWnd = FindWindowW(u"HHTaskBar", nullptr);
  if (launcher.m_taskBarWnd) {
    EnableWindow(launcher.m_taskBarWnd, TRUE);
    ShowWindow(launcher.m_taskBarWnd, SW_SHOW);
  }
  if (HWND desktop = FindWindowW(u"DesktopExplorerWindow", u"Desktop")) ShowWindow(desktop, SW_SHOW);
}

void CloseBar(CLauncherDlg& launcher) {
  launcher.m_barWnd = FindWindowW(nullptr, u"Taskrail");
  if (!launcher.m_barWnd) return;
  SetForegroundWindow(launcher.m_barWnd);
  PostMessageW(launcher.m_barWnd, WM_CLOSE, 0, 0);
}

// The registry file stays while the program that keeps it ("Vossel") runs.
void DeleteRegistryFile(CLauncherDlg& launcher) {
  if (FindWindowW(nullptr, u"Vossel")) return;
  const std::u16string path = launcher.m_installRoot + u"\\registry.sys";
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  try {
    CFile::Remove(path.c_str());
  } catch (const CFileException&) {
    // A file that is not there, or cannot go, is left as it is.
  }
}

}  // namespace

void RunExitCommand(CLauncherDlg& launcher) {
  launcher.KillTimer(TIMER_UPDATE_CHECK);
  if (!AdministratorConfirms(launcher)) {
    ResumeUpdateChecks(launcher);
    return;
  }
  launcher.LogEvent(EVENT_QUIT, u"");
  ShowStandardShell(launcher);
  _fcloseall();
  CloseBar(launcher);
  DeleteRegistryFile(launcher);
  ReleaseHardwareKeys(launcher.m_hWnd);
  CloseSlotPrograms(launcher);
  launcher.m_notification.Remove();
  SHChangeNotifyDeregister(launcher.m_hWnd);
  WriteBrowserFullScreen(FALSE);
  launcher.EndDialog(IDCANCEL);
}
