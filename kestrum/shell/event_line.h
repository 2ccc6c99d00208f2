// One line of the event log: five quoted fields separated by commas — the
// device, the code, the local date and time, the event's text — and a line
// feed. Nothing is escaped: the fields are written as they are.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"

// `detail` is appended for the events that carry one, `currentItemName` for
// those that name the program just started or killed.
std::u16string FormatEventLine(std::u16string_view deviceId, int code, const SYSTEMTIME& localTime,
                               std::u16string_view detail, std::u16string_view currentItemName);
