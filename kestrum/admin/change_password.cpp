#include "admin/change_password.h"

#include "admin/password_dlg.h"
#include "admin/password_gate.h"
#include "admin/stored_password.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"

// The current password first; then, on the same dialog, the current password
// again and the new one twice.
void RunChangePasswordCommand(CLauncherDlg& launcher) {
  launcher.m_currentItemName = u"PassWord";
  launcher.NotifyBar(FALSE, FALSE);
  CPasswordDlg dialog(&launcher);
  PreparePasswordDialog(launcher, dialog, GateMode::PasswordOnly);
  if (dialog.DoModal() != IDOK) return;
  launcher.LogEvent(EVENT_CHANGED_PASSWORD, u"");

  PreparePasswordDialog(launcher, dialog, GateMode::PasswordOnly);
  dialog.m_changeMode = TRUE;
  dialog.m_password.clear();
  if (dialog.DoModal() != IDOK) return;

  const std::u16string previous = launcher.m_currentPassword;
  if (StoreNewPassword(launcher.m_installRoot, launcher.m_config, dialog.m_newPassword)) {
    launcher.m_currentPassword = TextOf(launcher.m_config.password);
  } else {
    // The file kept the old password, so the shell keeps it too.
    SetText(launcher.m_config.password, previous);
  }
}
