// The installation of an update after the device has been reset for it: a
// worker thread of the shell (parameter: the launcher) that copies every
// staged file to the folder update.ini names for it, removes the markers
// and hands the packages not yet installed to the device's installer.
#pragma once

#include "ce/types.h"

UINT UpdateThread(LPVOID launcher);
