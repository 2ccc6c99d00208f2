#include "supervision/power_strip.h"

// Filled by the power status work, which also arms timer 5; until then the
// power page shows without the strip.
void PlacePowerStrip(CLauncherDlg&) {}
