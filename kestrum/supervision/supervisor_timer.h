// The launcher's timers. Everything the shell does without a tap arrives as
// a WM_TIMER of the launcher window; CLauncherDlg::OnTimer hands each id to
// its tick here and then to the default window procedure. Ids without an
// action change nothing.
//
//   1  TIMER_LAUNCH_LOCK     one-shot: the slot buttons are usable again
//   2  TIMER_HEARTBEAT       one-shot, re-armed by every tick: the one-second
//                            heartbeat (battery, explorer, clock, session)
//   4  TIMER_UPDATE_CHECK    periodic: the update check
//   5  TIMER_POWER_STRIP     one-shot: the power strip on the power page
//   6  TIMER_LOW_BATTERY     one-shot: the suspend at low battery
//   20 TIMER_NETWORK_REPORT  periodic: a network report and the time stamp
#pragma once

#include <string_view>

#include "ce/types.h"
#include "common/reset_block.h"

class CLauncherDlg;

// The ticks, each after a one-shot timer has been killed.
// Timer 1: enables every slot button that holds a program.
void OnLaunchLockTick(CLauncherDlg& launcher);
// Timer 2, in this order: the work that needs the launcher in front (battery
// monitor, bar update) or, with another window in front, the closing of a
// File Explorer the administrator did not open and the bar told (started
// when it has ended); the registry flush, once per
// run; the clock text; the session watch while a session runs; re-arming.
void OnHeartbeatTick(CLauncherDlg& launcher);
// Timer 20: starts a network report unless a session runs or reporting is
// off, then stamps the last known time into the reset block.
void OnNetworkReportTick(CLauncherDlg& launcher);

// Puts the current UTC time into `block` as its last known time and the
// block into the reset block file, read first so that its other bytes go
// back as they were. The file holds the old block or the new one, never a
// mixture. FALSE, with nothing written, when the file cannot be read; FALSE
// too when the new block could not be put in place.
BOOL StampLastKnownTime(std::u16string_view installRoot, ResetBlock& block);
