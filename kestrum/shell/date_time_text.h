// The shell's short date and time texts.
#pragma once

#include <string>

#include "ce/types.h"

// "%02d/%02d/%d %02d:%02d:%02d" of month, day, year, hour, minute, second.
std::u16string DateTimeText(const SYSTEMTIME& t);
// The same of the current local time.
std::u16string LocalDateTimeText();
