#include "supervision/session_watch.h"

// Filled by the network session work, which also opens the sessions: until
// then no session begins, so the watch has nothing to follow.
void RunSessionWatch(CLauncherDlg&) {}
