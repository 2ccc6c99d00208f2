// The slot assignment: the administrator picks each slot's program on the
// launcher itself, then saves or cancels.
#pragma once

class CLauncherDlg;

// "Aplications": enters the assignment mode.
void RunSlotAssignmentCommand(CLauncherDlg& launcher);
// Slot k (1 to 12) was pressed in assignment mode.
void AssignSlot(CLauncherDlg& launcher, int k);
void SaveSlotAssignment(CLauncherDlg& launcher);
void CancelSlotAssignment(CLauncherDlg& launcher);
