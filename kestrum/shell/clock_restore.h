// After a hard reset the device's clock starts from the ROM's date. The
// reset block on the storage card keeps the last time the shell saved, so
// start-up can put the clock back to it.
#pragma once

#include <string>

#include "common/config_record.h"
#include "common/reset_block.h"

// Whether `now` lies in an earlier month than `lastTime` (UTC, by year and
// month only: a clock in the same month is taken as right).
bool ClockIsBehind(const SYSTEMTIME& now, const SYSTEMTIME& lastTime);

struct ClockRestore {
  bool attempted = false;  // the clock was behind and restoring is on
  bool set = false;
  std::u16string message;  // what the user is told; empty when not attempted
};

// Sets the system time to the block's `lastTime` when the record asks for it,
// the block holds a saved time and the clock is behind it.
ClockRestore RestoreClockAfterReset(const ConfigRecord& config, const ResetBlock& block);
