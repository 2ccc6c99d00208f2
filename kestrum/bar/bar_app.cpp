/*
 * Runs the whole bar inside InitInstance, as a modal dialog with its own message loop.
 */
#include "bar/bar_app.h"

#include "bar/bar_dlg.h"
#include "resources/bar_resources.h"
#include "resources/resource_ids.h"

BOOL CBarApp::InitInstance() {
  if (!AfxSocketInit()) {
    AfxMessageBox(static_cast<UINT>(IDS_SOCKETS_FAILED));
    return FALSE;
  }
  AfxEnableControlContainer();
  CBarDlg bar;
  m_pMainWnd = &bar;
  bar.DoModal();
  // The dialog is a local, so the pointer must not outlive it.
  m_pMainWnd = nullptr;
  return FALSE;
}

DEVICE_APPLICATION(CBarApp)
DEVICE_MODULE_RESOURCES(BarResources())
