/*
 * Turns a battery level into text and steps through the four frames of the activity icon.
 */
#include "bar/bar_status.h"

#include "ce/power.h"
#include "resources/resource_ids.h"

std::u16string BatteryText(BYTE lifePercent) {
  if (lifePercent == BATTERY_PERCENTAGE_UNKNOWN) return u"Unk";
  std::u16string text;
  for (char c : std::to_string(lifePercent)) text += static_cast<char16_t>(c);
  return text + u"%";
}

int NextActivityFrame(int& step) {
  // The mask keeps the index within 0..3 even for a step of 5, which picks 1.
  const int frame = IDI_BAR_ACTIVITY_FRAMES[static_cast<std::size_t>(step & 3)];
  ++step;
  if (step >= 4) step = 0;
  return frame;
}
