// How an update comes to an end. The network report's clean-up removes the
// list once every file has left the staging folder; without a report, or
// with a file that could not be copied, the list would stay and lead to a
// countdown and a reset after every restart. So the installation keeps a
// copy of the list it installed: the same list found again after the next
// restart ends the update, leaving the files that could not be copied in the
// staging folder until a new list arrives. A new bar or shell that is still
// staged then (its program held its file at every try) keeps the update
// open, without further countdowns or resets, until it is in place. An
// update whose signature the installation refuses is removed whole.
#pragma once

#include <string>

#include "supervision/update_files.h"

// After an installation: this list has been installed.
void RecordInstalledUpdate(const UpdateFiles& files);
// The staging folder's list is the one installed last.
bool UpdateAlreadyInstalled(const UpdateFiles& files);
// The network report's clean-up has removed the list of the update installed
// last: the update is over, and no further reset is due for it.
bool InstalledUpdateCleanedUp(const UpdateFiles& files);
// A new list has arrived: whatever it holds, it is installed.
void ForgetInstalledUpdate(const UpdateFiles& files);
// A new bar or shell of the update waits in the staging folder. Its swap
// needs the list (the bar swaps the shell only while there is one) and, with
// an update key, the signature.
bool ProgramWaitsInStaging(const UpdateFiles& files);
// Removes the list, its signature and the markers of an installed update.
void EndInstalledUpdate(const UpdateFiles& files);
// Removes the markers that lead to the installation after a reset.
void ClearResetMarkers(const UpdateFiles& files);
// With no list in the staging folder the markers of an earlier update mean
// nothing any more; removes them.
void ClearEndedUpdateMarkers(const UpdateFiles& files);
// Removes every file of the staging folder and the markers.
void RemoveRefusedUpdate(const UpdateFiles& files);
