// A device booted without its storage card has no shell until the card comes
// back. When it comes, the device runs the card's autorun program, the
// shell's copy that the bar keeps in \2577, from \Windows, where that copy
// cannot be the shell itself; it starts the shell on the card instead, as
// long as the card's start-up list still names it (an uninstalled shell
// stays off).
#pragma once

// Starts <card>\kvo\Kestrum.exe of the first inserted card whose
// \2577\AUTOUSER.DAT names the shell; false when there is none.
bool StartShellOfInsertedCard();
