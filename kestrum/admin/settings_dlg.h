// "Settings": the list of the device's control-panel applets. Every applet
// opened from it asks for the password first; the shell soft-resets the
// device once the list closes after one was opened.
#pragma once

#include "ce/afx/c_dialog.h"
#include "ce/afx/c_list_ctrl.h"
#include "ce/cpl.h"

class CLauncherDlg;

class CSettingsDlg : public CDialog {
 public:
  explicit CSettingsDlg(CLauncherDlg& launcher);

  CString m_password;
  BOOL m_appletOpened = FALSE;
  BOOL m_cplLoaded = FALSE;
  CListCtrl m_list;
  HICON m_icon = nullptr;
  APPLET_PROC m_cplProc = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void DeclareMessageMap(CMessageMap& map) override;
  void OnClickList(NMHDR* header, LRESULT* result);

 private:
  // Lists the applets of `library` under its number; FALSE, after telling
  // the user, when the library cannot be started.
  BOOL LoadApplets(const WCHAR* library, int libraryNumber);
  // While an applet of the list is open the device is on its way to a
  // reset: nothing but that applet stays within reach.
  void WithdrawShellAndBar();

  CLauncherDlg& m_launcher;
};
