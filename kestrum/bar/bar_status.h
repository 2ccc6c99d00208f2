// What the bar's status buttons show: the battery text and the frames of the
// network activity indicator.
#pragma once

#include <string>

#include "ce/types.h"

// "87%" for 87; "Unk" when the system cannot tell the level (255).
std::u16string BatteryText(BYTE lifePercent);

// The icon of the animation frame for `step` (0..3), then `step` advanced
// and wrapped back to 0 after the fourth frame.
int NextActivityFrame(int& step);
