// A new copy of the companion bar that an update left in the staging folder
// (\kvo\update\Taskrail.exe) replaces the installed bar.
#pragma once

#include <string_view>

#include "ce/user.h"

struct BarReplacement {
  HWND barWnd = nullptr;     // the bar's window after the restart (null while it has none)
  bool stillStaged = false;  // a staged copy waits still: its copy failed
};

// Closes the running bar, waits for it to let go of its file, copies the new
// copy over the installed bar (removing the staged one once copied) and starts
// the bar again. Does nothing without a staged copy; when the copy fails
// (the old bar still running) the staged copy stays for the next try.
BarReplacement ReplaceBarFromUpdateFolder(std::u16string_view installRoot, HWND barWnd);

// The heartbeat's tries of a staged bar. A bar slow to let go of its file is
// tried again at the next heartbeat; a copy that keeps failing is tried less
// and less often, so that its wait does not hold the launcher every second.
class CBarSwapRetry {
 public:
  // Counts one heartbeat; true when this one tries.
  bool Due();
  void NoteOutcome(const BarReplacement& outcome);

 private:
  int m_failures = 0;
  int m_heartbeatsToLeaveOut = 0;
};
