// One application slot of the configuration record: the program or document
// a launcher button starts, and the style chosen for it in the file browser.
#pragma once

#include <cstddef>

#include "common/record_text.h"

struct AppSlot {
  static constexpr std::size_t kSize = 516;
  static constexpr std::size_t kPathChars = 254;

  RecordText<kPathChars> path{};  // empty: no program assigned
  LONG kioskMode = 0;             // 1 "Kiosk Mode", 0 "Windows"
  LONG hideCommandBar = 0;
};
