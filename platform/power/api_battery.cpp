// GetSystemPowerStatusEx and GetSystemPowerStatusEx2 over the device's battery.
#include <algorithm>
#include <cstring>

#include "ce/power.h"
#include "kernel/kernel.h"
#include "power/battery.h"

using kp::power::Battery;
using kp::power::BatteryReading;

namespace {

// Null both outside a running kernel and when no battery has registered.
Battery* battery() {
  auto* k = kp::kernel::current_kernel_or_null();
  return k ? k->find_service<Battery>() : nullptr;
}

// Null with the error set when the device has no battery driver.
Battery* reading_battery() {
  Battery* b = battery();
  if (!b) kp::kernel::set_last_error(ERROR_NOT_SUPPORTED);
  return b;
}

// A reading changes state: Battery::read notes for each process id which resumes it has seen, so
// an API call should take just one. Callers without a process share the id 0.
BatteryReading take_reading(Battery& b) {
  auto* p = kp::kernel::current_process();
  return b.read(p ? p->id() : 0);
}

// A template, since the two status structures have these field names in common but are separate
// types.
template <class Status>
void fill_common(Status& s, const BatteryReading& r) {
  s.ACLineStatus = r.ac_line;
  s.BatteryFlag = r.flag;
  s.BatteryLifePercent = r.percent;
  s.BatteryLifeTime = r.life_time;
  s.BatteryFullLifeTime = r.full_life_time;
  s.BackupBatteryFlag = r.backup_flag;
  s.BackupBatteryLifePercent = r.backup_percent;
  s.BackupBatteryLifeTime = r.backup_life_time;
  s.BackupBatteryFullLifeTime = r.backup_full_life_time;
}

}  // namespace

// The second argument is ignored; each call takes a new reading. The caller's structure is written
// only on success.
BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX pSystemPowerStatusEx, BOOL) {
  if (!pSystemPowerStatusEx) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Battery* b = reading_battery();
  if (!b) return FALSE;
  SYSTEM_POWER_STATUS_EX s{};
  fill_common(s, take_reading(*b));
  *pSystemPowerStatusEx = s;
  return TRUE;
}

// Returns the number of bytes copied, so 0 means failure and a length of 0 is refused.
DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 pSystemPowerStatusEx2, DWORD dwLen, BOOL) {
  if (!pSystemPowerStatusEx2 || dwLen == 0) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Battery* b = reading_battery();
  if (!b) return 0;
  const BatteryReading r = take_reading(*b);
  SYSTEM_POWER_STATUS_EX2 s{};
  fill_common(s, r);
  s.BatteryVoltage = r.voltage_mv;
  // The current is negative while the battery drains. The cast keeps its bits: -132 becomes
  // 4294967164, which a caller reads back as signed.
  s.BatteryCurrent = static_cast<DWORD>(r.current_ma);
  // No average is kept, so the present current stands in for it.
  s.BatteryAverageCurrent = static_cast<DWORD>(r.current_ma);
  s.BatteryAverageInterval = 60'000;
  s.BatterymAHourConsumed = r.mah_consumed;
  s.BatteryTemperature = r.temperature_decidegrees;
  s.BackupBatteryVoltage = r.backup_voltage_mv;
  s.BatteryChemistry = r.chemistry;
  // A short buffer gets the first dwLen bytes only; in a longer one the bytes past the structure
  // stay untouched.
  const DWORD n = std::min<DWORD>(dwLen, sizeof s);
  std::memcpy(pSystemPowerStatusEx2, &s, n);
  return n;
}
