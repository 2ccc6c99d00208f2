#include "supervision/battery_monitor.h"

// Filled by the battery and power monitor; until then the battery label keeps
// its start-up text.
void RunBatteryMonitorTick(CLauncherDlg&) {}
