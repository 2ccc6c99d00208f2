/*
 * Maps raw power bytes to fixed words and keeps no state.
 */
#include "supervision/power_texts.h"

#include "ce/power.h"

std::optional<std::u16string> AcLineText(BYTE acLineStatus) {
  switch (acLineStatus) {
    case AC_LINE_OFFLINE: return u"OFF LINE";
    case AC_LINE_ONLINE: return u"ON LINE";
    // The battery monitor uses the backup and unknown words without testing for an empty result,
    // so both cases must stay.
    case AC_LINE_BACKUP_POWER: return u"BACKUP";
    case AC_LINE_UNKNOWN: return u"UNKNOWN";
    default: return std::nullopt;
  }
}

// Compared as a whole, not bit by bit: high and charging together, 1 | 8 = 9, gives no word.
std::optional<std::u16string> BatteryFlagText(BYTE batteryFlag) {
  switch (batteryFlag) {
    case BATTERY_FLAG_HIGH: return u"HIGH";
    case BATTERY_FLAG_LOW: return u"LOW";
    case BATTERY_FLAG_CRITICAL: return u"CRITIC";
    case BATTERY_FLAG_CHARGING: return u"CHARGING";
    case BATTERY_FLAG_NO_BATTERY: return u"NO BATTERY";
    case BATTERY_FLAG_UNKNOWN: return u"UNKNOWN";
    default: return std::nullopt;
  }
}
