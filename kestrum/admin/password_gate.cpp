#include "admin/password_gate.h"

// Not built yet: the gate refuses, so no guarded command runs.
BOOL RunPasswordGate(CLauncherDlg&, GateMode) { return FALSE; }
BOOL RunPasswordDialog(CLauncherDlg&, GateMode) { return FALSE; }
