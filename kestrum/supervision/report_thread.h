// The network report: a worker thread, started by timer 20, that tells the
// configured server that the device is reachable. Timer 20 is stopped while
// the thread runs; in wireless mode the thread arms it again at its end.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"

// The thread function; `launcher` is the main dialog (CLauncherDlg). Its
// result is not used.
UINT ReportThread(LPVOID launcher);

// The server address as the socket calls take it: the first 15 characters,
// single-byte ("?" for what is not plain ASCII).
std::string ServerAddressText(std::u16string_view serverAddress);
