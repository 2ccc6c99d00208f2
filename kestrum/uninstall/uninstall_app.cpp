/*
 * Starts sockets and control hosting, then runs the dialog modally; when sockets fail, a message
 * replaces the dialog.
 */
#include "uninstall/uninstall_app.h"

#include "resources/resource_ids.h"
#include "resources/uninstall_resources.h"
#include "uninstall/uninstall_dlg.h"

BOOL CUninstallApp::InitInstance() {
  if (!AfxSocketInit()) {
    AfxMessageBox(static_cast<UINT>(IDS_SOCKETS_FAILED));
    return FALSE;
  }
  AfxEnableControlContainer();
  CUninstallDlg dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  // The dialog is a local, so the pointer must not outlive it.
  m_pMainWnd = nullptr;
  return FALSE;
}

DEVICE_APPLICATION(CUninstallApp)
DEVICE_MODULE_RESOURCES(UninstallResources())
