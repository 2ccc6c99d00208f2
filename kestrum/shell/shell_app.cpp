/*
 * Sockets come up first, then the launcher runs modally inside InitInstance, whose FALSE return
 * ends the application without entering its message loop.
 */
#include "shell/shell_app.h"

#include "resources/launcher_resources.h"
#include "resources/resource_ids.h"
#include "shell/launcher_dlg.h"

BOOL CShellApp::InitInstance() {
  if (!AfxSocketInit()) {
    AfxMessageBox(static_cast<UINT>(IDS_SOCKETS_FAILED));
    return FALSE;
  }
  AfxEnableControlContainer();
  CLauncherDlg launcher;
  m_pMainWnd = &launcher;
  launcher.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}

DEVICE_APPLICATION(CShellApp)
DEVICE_MODULE_RESOURCES(LauncherResources())
