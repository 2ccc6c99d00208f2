// The power strip: a small read-only row with the power line, the battery
// state and the charge, placed over the system's power settings page one
// second after the Power Status command opened it.
#pragma once

class CLauncherDlg;

// The tick of timer 5.
void PlacePowerStrip(CLauncherDlg& launcher);
