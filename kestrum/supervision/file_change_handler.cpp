#include "supervision/file_change_handler.h"

#include "ce/afx/c_time.h"
#include "shell/launcher_dlg.h"

void OnFileChange(CLauncherDlg& launcher, const FILECHANGENOTIFY&) {
  // Any change counts as activity of a running session.
  launcher.m_lastActivityTime = CTime::GetCurrentTime().GetTime();
}
