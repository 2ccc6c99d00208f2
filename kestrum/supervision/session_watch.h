// The network session watch: while a session runs, the heartbeat follows the
// begin and end markers that the server's side places in the shell's folder,
// and the clock button turns its arrow while the launcher is in front.
#pragma once

class CLauncherDlg;

// One step of the watch, run by the heartbeat while `m_sessionActive` is set.
void RunSessionWatch(CLauncherDlg& launcher);
