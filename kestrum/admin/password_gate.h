// The password gate that every administrator command passes: the launcher
// tells the bar that the shell is in front, then asks for the password in
// one of the dialog's two modes. Only OK lets the command go on.
#pragma once

#include "ce/types.h"

class CLauncherDlg;
class CPasswordDlg;

enum class GateMode {
  PasswordOnly,        // only the administrator password
  PasswordOrResponse,  // the password, or the response code of the challenge shown
};

// The whole gate: "PassWord" as the current item, NotifyBar(0, 0), the dialog.
BOOL RunPasswordGate(CLauncherDlg& launcher, GateMode mode);
// The dialog alone, for callers that have told the bar already (the
// settings list asks once for every applet it opens).
BOOL RunPasswordDialog(CLauncherDlg& launcher, GateMode mode);

// Sets up `dialog` for the gate's `mode` as every command does: the mode,
// the installation root for password-only callers, the launcher's password,
// change mode off.
void PreparePasswordDialog(CLauncherDlg& launcher, CPasswordDlg& dialog, GateMode mode);
