// The press of a slot button while the administrator assigns programs to
// the slots.
#pragma once

class CLauncherDlg;

// Slot k (1 to 12) was pressed in assignment mode.
void AssignSlot(CLauncherDlg& launcher, int k);
