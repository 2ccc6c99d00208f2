// Taskrail's application object: it runs the bar and the program ends when
// the bar does.
#pragma once

#include "ce/afx/c_win_app.h"

class CBarApp : public CWinApp {
 public:
  // Always FALSE: nothing runs after the bar has ended.
  BOOL InitInstance() override;
};
