// Kestrum's application object: it opens the launcher and the program ends
// when the launcher does.
#pragma once

#include "ce/afx/c_win_app.h"

class CShellApp : public CWinApp {
 public:
  // Always FALSE: nothing runs after the launcher has ended.
  BOOL InitInstance() override;
};
