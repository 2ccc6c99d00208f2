// The launcher's grid and status row laid out for the size of the screen it
// covers: the dialog's own three across and four down while the screen is
// taller than wide, four across and three down when it is turned, always
// above the menu bar, so that no row falls off the screen.
#pragma once

#include <vector>

#include "ce/types.h"

class CLauncherDlg;

struct ControlPlace {
  int id;
  RECT rect;  // dialog units: left, top, right, bottom
};

// The places of the twelve slot buttons and the four status controls for an
// area of `width` by `height` dialog units. An area that the dialog fits
// gets exactly the dialog's own places.
std::vector<ControlPlace> LauncherLayout(int width, int height);

// Moves the launcher's controls to the layout for its client area above the
// menu bar.
void LayOutLauncher(CLauncherDlg& launcher);
