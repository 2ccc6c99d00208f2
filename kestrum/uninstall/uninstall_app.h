// The uninstaller's application object: it runs the dialog and the program
// ends when the dialog does.
#pragma once

#include "ce/afx/c_win_app.h"

class CUninstallApp : public CWinApp {
 public:
  // Always FALSE: nothing runs after the dialog has ended.
  BOOL InitInstance() override;
};
