// The shell's state as the bar reads it from a WM_COPYDATA: whether the
// shell itself is in front and whether a network session runs.
#pragma once

#include "ce/user.h"

struct BarState {
  bool shellInFront = false;   // the first character is "0"
  bool sessionActive = false;  // the text is two characters, the second "1"
};

// Reads the text no further than the data the message carries, and only up
// to its first null character; no data reads as no text.
BarState ParseBarState(const COPYDATASTRUCT* data);
