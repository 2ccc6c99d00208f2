// Restarts the device by the method its system version offers.
#pragma once

#include "ce/types.h"

// Non-zero when the device accepted the restart request; it restarts then,
// usually before this returns. A library or function that is missing counts
// as a refused request.
BOOL SoftResetDevice();
