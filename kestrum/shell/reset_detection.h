// Resets seen through the device's boot count, which every boot increments
// and a hard reset sets back to 1, compared with the count the reset block
// kept from the shell's last start.
#pragma once

#include <string_view>

#include "common/reset_block.h"
#include "shell/event_log.h"

enum class ResetSeen {
  None,       // the same boot as the last start
  Recorded,   // the block was new: the count is only recorded
  SoftReset,
  HardReset,
};

// The boot count; 57072 when the device has none (nothing is created).
DWORD ReadBootCount();

// Compares the boot count with `block`; on a change re-reads the block file,
// stores the count and writes it back (neither when the file cannot be
// opened), then logs the reset. After a hard reset the start-up shortcuts of
// `programPath` are made again.
ResetSeen DetectResets(std::u16string_view installRoot, std::u16string_view programPath, ResetBlock& block,
                       CEventLog& events);
