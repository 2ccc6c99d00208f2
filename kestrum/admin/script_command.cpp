/*
 * Puts the script run behind an optional password, logs it, checks that the file exists and shows
 * a notice before handing over to the engine on the same thread.
 */
#include "admin/script_command.h"

#include "admin/password_gate.h"
#include "admin/script_engine.h"
#include "ce/dialogs.h"
#include "ce/kernel.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"
#include "supervision/shell_notification.h"
#include "supervision/update_files.h"

namespace {

constexpr std::u16string_view kScriptPath = u"\\kvo\\script.ini";
constexpr DWORD kSettleMs = 500;

}  // namespace

void RunScriptsCommand(CLauncherDlg& launcher) {
  if (launcher.m_config.lockRunScripts && !RunPasswordGate(launcher, GateMode::PasswordOrResponse)) return;
  // Logged before the file check, so a missing script leaves an entry too.
  launcher.LogEvent(EVENT_OPTION_CONFIGURATION, u"");
  // The constant brings its own leading backslash: root "\App" gives "\App\kvo\script.ini".
  const std::u16string script = launcher.m_installRoot + std::u16string(kScriptPath);
  if (!FileExists(script)) {
    MessageBoxW(launcher.m_hWnd, u"Script File not Present", u"Kestrum", MB_OK);
    return;
  }
  Sleep(kSettleMs);
  // A notice of its own, whatever was shown before; it stays when the script ends.
  launcher.m_notification.ShowNew(launcher.m_hWnd, u"ScriptEngine...",
                                  NotificationBody(u"Please wait. Kestrum is running Scripts..."));
  RunScriptFile(script, launcher.m_hWnd, launcher.m_lastDirectory);
}
