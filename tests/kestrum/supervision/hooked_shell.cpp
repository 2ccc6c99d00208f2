// Kestrum.exe with test hooks: the same launcher, whose message map also
// answers the messages of hooked_shell.h.
#include "hooked_shell.h"

#include "admin/configuration_command.h"
#include "ce/afx/c_win_app.h"
#include "ce/crt.h"
#include "resources/launcher_resources.h"
#include "shell/launcher_dlg.h"

namespace {

class CHookedLauncherDlg : public CLauncherDlg {
 protected:
  void DeclareMessageMap(CMessageMap& map) override {
    // The launcher's own entries are declared first and stay in force; the hooks only add messages
    // to them.
    CLauncherDlg::DeclareMessageMap(map);
    map.OnMessage(ktest::kHookSetExplorerOpen, [this](WPARAM w, LPARAM) {
      m_explorerOpen = w ? TRUE : FALSE;
      return LRESULT{0};
    });
    map.OnMessage(ktest::kHookExplorerOpen, [this](WPARAM, LPARAM) { return LRESULT{m_explorerOpen}; });
    map.OnMessage(ktest::kHookSetSessionActive, [this](WPARAM w, LPARAM) {
      m_sessionActive = w ? TRUE : FALSE;
      return LRESULT{0};
    });
    map.OnMessage(ktest::kHookSetUpdatePending, [this](WPARAM w, LPARAM) {
      m_updatePending = w ? TRUE : FALSE;
      return LRESULT{0};
    });
    map.OnMessage(ktest::kHookDateTimeText, [this](WPARAM w, LPARAM l) {
      // wcsncpy writes no terminator when the text has w characters or more, so the caller's
      // buffer needs room to spare or must be terminated by the caller.
      wcsncpy(reinterpret_cast<WCHAR*>(l), m_dateTimeText.c_str(), static_cast<std::size_t>(w));
      return LRESULT{0};
    });
    map.OnMessage(ktest::kHookRunConfigurationSheet, [this](WPARAM, LPARAM) {
      RunConfigurationSheet(*this);
      return LRESULT{0};
    });
  }
};

class CHookedShellApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    // Without sockets the program ends before any window is made.
    if (!AfxSocketInit()) return FALSE;
    CHookedLauncherDlg launcher;
    m_pMainWnd = &launcher;
    launcher.DoModal();
    // The launcher lives on this stack frame, so the pointer is cleared before the object goes.
    m_pMainWnd = nullptr;
    // DoModal has already run the launcher to its end; FALSE makes the framework exit instead of
    // entering its message loop.
    return FALSE;
  }
};

}  // namespace

DEVICE_APPLICATION(CHookedShellApp)
DEVICE_MODULE_RESOURCES(LauncherResources())
