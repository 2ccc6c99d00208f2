// The words the launcher's battery label and the power strip use for the
// device's power readings.
#pragma once

#include <optional>
#include <string>

#include "ce/types.h"

// "OFF LINE", "ON LINE", "BACKUP", "UNKNOWN"; none for any other value.
std::optional<std::u16string> AcLineText(BYTE acLineStatus);
// "HIGH", "LOW", "CRITIC", "CHARGING", "NO BATTERY", "UNKNOWN"; none for a
// value that is not one of the six (a combination of flags).
std::optional<std::u16string> BatteryFlagText(BYTE batteryFlag);
