/*
 * Fills a password dialog from the launcher's state and reduces its result to TRUE for OK alone,
 * with the full gate naming the item and notifying the bar before it takes that same path.
 */
#include "admin/password_gate.h"

#include "admin/password_dlg.h"
#include "shell/launcher_dlg.h"

void PreparePasswordDialog(CLauncherDlg& launcher, CPasswordDlg& dialog, GateMode mode) {
  dialog.m_passwordOnly = mode == GateMode::PasswordOnly ? TRUE : FALSE;
  // Reads the flag set just above, so the mode has to be assigned first.
  if (dialog.m_passwordOnly) dialog.m_callerText = launcher.m_installRoot;
  dialog.m_expectedPassword = launcher.m_currentPassword;
  dialog.m_changeMode = FALSE;
}

BOOL RunPasswordDialog(CLauncherDlg& launcher, GateMode mode) {
  CPasswordDlg dialog(&launcher);
  PreparePasswordDialog(launcher, dialog, mode);
  return dialog.DoModal() == IDOK ? TRUE : FALSE;
}

BOOL RunPasswordGate(CLauncherDlg& launcher, GateMode mode) {
  launcher.m_currentItemName = u"PassWord";
  launcher.NotifyBar(FALSE, FALSE);
  return RunPasswordDialog(launcher, mode);
}
