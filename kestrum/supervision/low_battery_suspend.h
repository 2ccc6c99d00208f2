// The suspend at low battery: 30 seconds after the battery monitor saw the
// charge at the shutdown level (and asked the slot programs to close), the
// shell switches the device off.
#pragma once

class CLauncherDlg;

// The tick of timer 6: logs the suspend, presses the power key and suspends.
void RunLowBatterySuspend(CLauncherDlg& launcher);
