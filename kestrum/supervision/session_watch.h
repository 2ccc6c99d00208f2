// The network session watch: while a session runs, the heartbeat follows the
// begin and end markers that the server's side places in the shell's folder,
// and the clock button turns its arrow while the launcher is in front.
#pragma once

class CLauncherDlg;

// The clock button's animation, in order, and the clock face it shows once a
// session is over.
inline constexpr int IDI_SYNC_FRAMES[5] = {156, 191, 189, 190, 197};

// One step of the watch, run by the heartbeat while `m_sessionActive` is set.
void RunSessionWatch(CLauncherDlg& launcher);
