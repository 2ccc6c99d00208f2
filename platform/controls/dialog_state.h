// What the dialog manager keeps for one dialog window.
#pragma once

#include "ce/dialogs.h"

namespace kp::controls {

struct DialogState {
  HWND hwnd = nullptr;
  DLGPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HFONT font = nullptr;  // made for the dialog, deleted with it
  int default_id = IDOK;
  HWND shown_default = nullptr;  // the push button drawn as the default now
  HWND saved_focus = nullptr;    // where the focus goes back when the dialog is active again
  int modal_loops = 0;           // modal loops running this dialog
  bool ended = false;
  INT_PTR result = -1;
};

}  // namespace kp::controls
