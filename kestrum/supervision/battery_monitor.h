// The battery monitor: once a second, while the launcher is in front, the
// power state in the battery label and icon, the power events, the battery
// warnings and the shutdown at low charge.
#pragma once

class CLauncherDlg;

// One tick of the monitor, run by the heartbeat.
void RunBatteryMonitorTick(CLauncherDlg& launcher);
