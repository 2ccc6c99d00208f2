#include "admin/slot_assignment.h"

void AssignSlot(CLauncherDlg&, int) {}
