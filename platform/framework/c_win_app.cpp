/*
 * Gives a program its application object, its main message loop and the global Afx functions.
 * RunApplication registers the CWinApp in the shared framework state, fills its fields, then calls
 * InitInstance and Run; the Afx functions read that state. ExitInstance supplies the exit code
 * both after the loop and when InitInstance returns FALSE.
 */
#include "ce/afx/c_win_app.h"

#include "ce/afx/c_wnd.h"
#include "ce/dialogs.h"
#include "framework/framework_state.h"
#include "kernel/kernel.h"

using kp::afx::state;

namespace {

CString name_of_module(HINSTANCE instance) {
  WCHAR path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(instance, path, MAX_PATH);
  CString s(path, n);
  const auto slash = s.find_last_of(u"\\/");
  // The folder goes first, so that a dot in its name is not taken for the extension:
  // \Tools.v2\reader.exe gives reader.
  if (slash != CString::npos) s.erase(0, slash + 1);
  const auto dot = s.find_last_of(u'.');
  if (dot != CString::npos && dot > 0) s.erase(dot);
  return s;
}

}  // namespace

CWinApp::CWinApp(LPCWSTR app_name) {
  if (app_name) m_pszAppName = app_name;
}

CWinApp::~CWinApp() = default;

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  for (;;) {
    // Checked before waiting, so the loop also ends when the main window is gone without a
    // WM_QUIT.
    if (m_pMainWnd && !m_pMainWnd->m_hWnd) break;
    MSG m{};
    const BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got <= 0) break;
    CWnd* target = CWnd::FromHandlePermanent(m.hwnd);
    // A message is dispatched unless its window's object reports it as used up.
    if (!target || !target->PreTranslateMessage(&m)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  return ExitInstance();
}

int CWinApp::ExitInstance() { return 0; }

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconW(m_hInstance, MAKEINTRESOURCEW(id)); }

CWinApp* AfxGetApp() { return state().app; }
// Before (or without) an application object, the program's own module.
HINSTANCE AfxGetInstanceHandle() {
  HINSTANCE h = state().instance;
  return h ? h : GetModuleHandleW(nullptr);
}
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

LPCWSTR AfxGetAppName() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pszAppName.c_str() : u"";
}

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
  // Owned by the program's active window (a dialog over the main window
  // stays disabled meanwhile), else by the main window.
  HWND owner = GetActiveWindow();
  DWORD pid = 0;
  if (owner) GetWindowThreadProcessId(owner, &pid);
  // A window of another process must not own the box; the main window takes over, or none.
  if (!owner || pid != GetCurrentProcessId()) {
    CWnd* main = AfxGetMainWnd();
    owner = main ? main->m_hWnd : nullptr;
  }
  return MessageBoxW(owner, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT string_id, UINT type, UINT help_id) {
  const CString text = kp::afx::LoadText(string_id);
  return AfxMessageBox(text.c_str(), type, help_id);
}

BOOL AfxSocketInit(WSADATA* data) {
  WSADATA local{};
  return WSAStartup(MAKEWORD(1, 1), data ? data : &local) == 0 ? TRUE : FALSE;
}

void AfxEnableControlContainer() {}

namespace kp::afx {

int RunApplication(CWinApp& app, HINSTANCE instance, LPCWSTR command_line) {
  auto& s = state();
  // One application at a time: a second call leaves the registered one alone.
  if (s.app) return -1;
  s.app = &app;
  s.instance = instance;
  // Clears the registration on every way out, exceptions included, but after ExitInstance has run.
  // The instance handle stays set.
  struct Leave {
    FrameworkState& s;
    ~Leave() {
      s.app = nullptr;
    }
  } leave{s};
  app.m_hInstance = instance;
  app.m_lpCmdLine = command_line ? CString(command_line) : CString();
  // A name given to the constructor wins over the module's.
  if (app.m_pszAppName.empty()) app.m_pszAppName = name_of_module(instance);
  if (!app.InitInstance()) return app.ExitInstance();
  return app.Run();
}

}  // namespace kp::afx
