#include "uninstall/uninstall_dlg.h"

#include <exception>

#include "ce/afx/c_message_map.h"
#include "ce/afx/c_win_app.h"
#include "resources/uninstall_resources.h"
#include "uninstall/installation_removal.h"

CUninstallDlg::CUninstallDlg() : CDialog(IDD_UNINSTALL) {
  m_icon = AfxGetApp()->LoadIcon(IDI_UNINSTALL);
}

BOOL CUninstallDlg::OnInitDialog() {
  // A small box in the middle of the screen, not a full-screen page.
  m_bFullScreen = FALSE;
  CDialog::OnInitDialog();
  SetIcon(m_icon, TRUE);
  SetIcon(m_icon, FALSE);
  CenterWindow();
  return TRUE;
}

void CUninstallDlg::DeclareMessageMap(CMessageMap& map) {
  CDialog::DeclareMessageMap(map);
  map.OnCommand(IDC_UNINSTALL, this, &CUninstallDlg::OnUninstall);
  map.OnCommand(IDC_UNINSTALL_CANCEL, [this] { OnCancel(); });
  map.OnHelp([this] { return OnHelp(); });
}

void CUninstallDlg::OnUninstall() {
  // The removal reports nothing; a failure other than a file's ends it
  // where it is, and the dialog closes all the same.
  try {
    RemoveOwnInstallation();
  } catch (const std::exception&) {
  }
  OnOK();
}

BOOL CUninstallDlg::OnHelp() {
  MessageBox(u"Help");
  return TRUE;
}
