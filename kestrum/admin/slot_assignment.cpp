#include "admin/slot_assignment.h"

// Not built yet.
void RunSlotAssignmentCommand(CLauncherDlg&) {}
void AssignSlot(CLauncherDlg&, int) {}
void SaveSlotAssignment(CLauncherDlg&) {}
void CancelSlotAssignment(CLauncherDlg&) {}
