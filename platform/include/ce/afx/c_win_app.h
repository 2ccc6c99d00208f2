// CWinApp: the application object. Each program has exactly one, made by
// its entry point (DEVICE_APPLICATION) on the entry thread's stack; its
// InitInstance runs the program (for a dialog-based program: one modal
// dialog) and the program ends when it returns.
#pragma once

#include "ce/afx/c_string.h"
#include "ce/dialogs.h"
#include "ce/kernel.h"
#include "ce/resources.h"
#include "ce/winsock.h"

class CWnd;

class CWinApp {
 public:
  // The program's name defaults to its file name without the extension.
  explicit CWinApp(LPCWSTR app_name = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // FALSE ends the program at once (after ExitInstance).
  virtual BOOL InitInstance();
  // The message loop, while a main window exists; returns ExitInstance().
  virtual int Run();
  virtual int ExitInstance();

  HICON LoadIcon(UINT id) const;
  CString GetAppName() const { return m_pszAppName; }

  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  CString m_lpCmdLine;
  CString m_pszAppName;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCWSTR AfxGetAppName();
CWnd* AfxGetMainWnd();

// A message box owned by the program's active window, captioned with the
// program's name.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT help_id = 0);
int AfxMessageBox(UINT string_id, UINT type = MB_OK, UINT help_id = 0);

// Starts the device's sockets (WSAStartup 1.1); non-zero on success.
BOOL AfxSocketInit(WSADATA* data = nullptr);
// Dialogs of this platform hold no ActiveX controls; enabling their hosting
// has nothing to prepare and always succeeds.
void AfxEnableControlContainer();

namespace kp::afx {
// Makes `app` the process's application object and runs it: InitInstance,
// then Run or ExitInstance. Returns the program's exit code; a second
// application object in one process is refused with -1.
int RunApplication(CWinApp& app, HINSTANCE instance, LPCWSTR command_line);
}  // namespace kp::afx

// The entry point of a program whose application object is of class App.
#define DEVICE_APPLICATION(App)                                   \
  DEVICE_MODULE_MAIN(HINSTANCE hInstance, LPCWSTR lpCmdLine) {    \
    App theApp;                                                   \
    return kp::afx::RunApplication(theApp, hInstance, lpCmdLine); \
  }
