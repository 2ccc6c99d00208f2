// The device's battery: charge, external power and the battery flag as
// GetSystemPowerStatusEx reports them.
//
// The charge is derived from device time: it falls at the drain rate while
// the device runs on battery and rises at the charge rate while it is on
// external power, between 0 and 100 percent; backup power and an unknown AC
// line hold it. No timer is involved. Everything here is device state: call
// it from a device thread or inside kernel.with_baton.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "ce/power.h"
#include "kernel/kernel.h"

namespace kp::power {

// One reading, in the units and values of SYSTEM_POWER_STATUS_EX2.
struct BatteryReading {
  BYTE ac_line = AC_LINE_UNKNOWN;
  BYTE flag = BATTERY_FLAG_UNKNOWN;
  BYTE percent = BATTERY_PERCENTAGE_UNKNOWN;
  DWORD life_time = BATTERY_LIFE_UNKNOWN;
  DWORD full_life_time = BATTERY_LIFE_UNKNOWN;
  BYTE backup_flag = BATTERY_FLAG_UNKNOWN;
  BYTE backup_percent = BATTERY_PERCENTAGE_UNKNOWN;
  DWORD backup_life_time = BATTERY_LIFE_UNKNOWN;
  DWORD backup_full_life_time = BATTERY_LIFE_UNKNOWN;
  DWORD voltage_mv = 0;
  std::int32_t current_ma = 0;  // negative while discharging
  DWORD mah_consumed = 0;
  DWORD temperature_decidegrees = 0;
  DWORD backup_voltage_mv = 0;
  BYTE chemistry = BATTERY_CHEMISTRY_UNKNOWN;
};

class Battery {
 public:
  // The flag thresholds: above kLowPercent is high, at most kLowPercent low,
  // at most kCriticalPercent critical; on external power below 100 percent
  // the flag is charging. The flag is always one of these values alone,
  // never a combination, so a reader can compare it with each.
  static constexpr int kLowPercent = 33;
  static constexpr int kCriticalPercent = 5;
  static constexpr int kCapacityMah = 1400;

  // Registers itself with the kernel, which must outlive it. A live device
  // drains 0.2 % per minute (about eight hours from full) and charges 1 % per
  // minute; a simulated one holds its charge until a rate is set.
  explicit Battery(kernel::Kernel& kernel);
  ~Battery();
  Battery(const Battery&) = delete;
  Battery& operator=(const Battery&) = delete;

  // --- Controls (the emulator, tests) --- false for a value out of range.
  bool set_percent(std::optional<int> percent);  // 0..100, or unknown
  bool set_ac(BYTE status);                      // AC_LINE_* values only
  void set_present(bool present);                // without a battery the flag is "no battery"
  void force_flag(std::optional<BYTE> flag);     // any value; nullopt derives it again
  bool set_drain_rate(double percent_per_minute);   // 0..100
  bool set_charge_rate(double percent_per_minute);  // 0..100
  bool set_backup_percent(std::optional<int> percent);
  // The device has resumed: the next reading each process takes reports the
  // flag and the percentage as unknown, as a battery driver does until it
  // has measured again; the reading after that is normal.
  void note_resumed();

  // --- State, now ---
  std::optional<double> charge() const;  // percent, fractional
  std::optional<int> percent() const;
  BYTE ac_line() const { return ac_; }
  bool present() const { return present_; }
  BYTE flag() const;
  std::optional<BYTE> forced_flag() const { return forced_flag_; }
  double drain_rate() const { return drain_rate_; }
  double charge_rate() const { return charge_rate_; }

  // The reading a program takes (reader: its process id, 0 from outside).
  BatteryReading read(std::uint32_t reader);
  // The reading as it stands, taking nothing (the emulator's display).
  BatteryReading peek() const;

  // The flag the battery reports for a charge and an AC line status.
  static BYTE derive_flag(std::optional<int> percent, BYTE ac_line, bool present = true);

 private:
  std::optional<std::int64_t> charge_micro() const;  // millionths of a percent
  void reanchor();
  std::int64_t rate_micro() const;  // signed, per minute, for the current AC line

  kernel::Kernel& kernel_;
  std::optional<std::int64_t> anchor_micro_ = 100'000'000;
  std::int64_t anchor_ns_ = 0;
  BYTE ac_ = AC_LINE_OFFLINE;
  bool present_ = true;
  std::optional<BYTE> forced_flag_;
  double drain_rate_ = 0;
  double charge_rate_ = 0;
  std::optional<int> backup_percent_ = 100;
  std::uint64_t resumes_ = 0;
  std::map<std::uint32_t, std::uint64_t> resumes_seen_;  // per reader
  std::shared_ptr<Battery*> hook_target_;                 // cleared when the battery goes
};

}  // namespace kp::power
