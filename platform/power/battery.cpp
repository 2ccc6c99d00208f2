/*
 * Models the battery's charge without a timer. An anchor holds the charge at one moment, and
 * charge_micro works out the present value from the time passed and the current rate. Setters that
 * change the rate first move the anchor to now. peek builds a full reading from this, and read
 * adds what a process sees on its first look after a resume.
 */
#include "power/battery.h"

#include <cmath>

namespace kp::power {

namespace {

// Charge is kept as whole millionths of a percent, so a full battery is 100,000,000.
constexpr std::int64_t kMicro = 1'000'000;
constexpr std::int64_t kFull = 100 * kMicro;
constexpr double kNsPerMinute = 60e9;

// isfinite also refuses NaN.
bool valid_rate(double r) { return std::isfinite(r) && r >= 0 && r <= 100; }

BYTE level_flag(int percent) {
  if (percent <= Battery::kCriticalPercent) return BATTERY_FLAG_CRITICAL;
  if (percent <= Battery::kLowPercent) return BATTERY_FLAG_LOW;
  return BATTERY_FLAG_HIGH;
}

}  // namespace

Battery::Battery(kernel::Kernel& kernel)
    : kernel_(kernel), anchor_ns_(kernel.now_ns()), hook_target_(std::make_shared<Battery*>(this)) {
  // In live mode a full battery lasts 500 minutes at 0.2 percent a minute and fills from empty in
  // 100 at 1.0.
  if (kernel_.scheduler().mode() == kernel::TimeMode::Live) {
    drain_rate_ = 0.2;
    charge_rate_ = 1.0;
  }
  kernel_.provide<Battery>(this);
  std::weak_ptr<Battery*> target = hook_target_;
  kernel_.add_exit_hook([target](kernel::Process& p) {
    // Drops the ended process's entry, so a later process with the same id starts afresh.
    if (auto self = target.lock()) (*self)->resumes_seen_.erase(p.id());
  });
}

Battery::~Battery() {
  hook_target_.reset();
  if (kernel_.find_service<Battery>() == this) kernel_.provide<Battery>(nullptr);
}

// Negative while draining, positive while charging, and 0 with no battery or any other line state.
std::int64_t Battery::rate_micro() const {
  if (!present_) return 0;
  if (ac_ == AC_LINE_OFFLINE) return -std::llround(drain_rate_ * kMicro);
  if (ac_ == AC_LINE_ONLINE) return std::llround(charge_rate_ * kMicro);
  return 0;
}

// Example: 80 percent draining at 0.2 a minute for 10 minutes is 80,000,000 - 2,000,000, or 78
// percent. An unknown charge stays unknown.
std::optional<std::int64_t> Battery::charge_micro() const {
  if (!anchor_micro_) return std::nullopt;
  const double minutes = static_cast<double>(kernel_.now_ns() - anchor_ns_) / kNsPerMinute;
  const std::int64_t delta = std::llround(static_cast<double>(rate_micro()) * minutes);
  return std::clamp<std::int64_t>(*anchor_micro_ + delta, 0, kFull);
}

// Call this before changing anything rate_micro uses, or the time already passed would be counted
// at the new rate. The charge comes first because it needs the old anchor time; the other way
// round, the drain so far would be lost.
void Battery::reanchor() {
  anchor_micro_ = charge_micro();
  anchor_ns_ = kernel_.now_ns();
}

std::optional<double> Battery::charge() const {
  auto c = charge_micro();
  if (!c || !present_) return std::nullopt;
  return static_cast<double>(*c) / kMicro;
}

// Rounded up: the level set is the level read until a whole percent has
// drained, rather than one less the moment the clock moves.
std::optional<int> Battery::percent() const {
  auto c = charge_micro();
  if (!c || !present_) return std::nullopt;
  // 79,999,999 still reads as 80, and 79,000,000 as 79.
  return static_cast<int>((*c + kMicro - 1) / kMicro);
}

bool Battery::set_percent(std::optional<int> percent) {
  if (percent && (*percent < 0 || *percent > 100)) return false;
  // The old charge is replaced, so reanchor is not needed.
  anchor_ns_ = kernel_.now_ns();
  anchor_micro_ = percent ? std::optional<std::int64_t>(*percent * kMicro) : std::nullopt;
  return true;
}

bool Battery::set_ac(BYTE status) {
  if (status != AC_LINE_OFFLINE && status != AC_LINE_ONLINE && status != AC_LINE_BACKUP_POWER &&
      status != AC_LINE_UNKNOWN)
    return false;
  reanchor();
  ac_ = status;
  return true;
}

void Battery::set_present(bool present) {
  // The rate is 0 while the battery is out, so its charge stands still until it is back.
  reanchor();
  present_ = present;
}

// Overrides only the flag; percent and the other values are still worked out.
void Battery::force_flag(std::optional<BYTE> flag) { forced_flag_ = flag; }

bool Battery::set_drain_rate(double percent_per_minute) {
  if (!valid_rate(percent_per_minute)) return false;
  reanchor();
  drain_rate_ = percent_per_minute;
  return true;
}

bool Battery::set_charge_rate(double percent_per_minute) {
  if (!valid_rate(percent_per_minute)) return false;
  reanchor();
  charge_rate_ = percent_per_minute;
  return true;
}

bool Battery::set_backup_percent(std::optional<int> percent) {
  if (percent && (*percent < 0 || *percent > 100)) return false;
  backup_percent_ = percent;
  return true;
}

void Battery::note_resumed() { ++resumes_; }

// The first match wins: absence, unknown charge, charging, then level. At 100 percent on mains
// power the level decides.
BYTE Battery::derive_flag(std::optional<int> percent, BYTE ac_line, bool present) {
  if (!present) return BATTERY_FLAG_NO_BATTERY;
  if (!percent) return BATTERY_FLAG_UNKNOWN;
  if (ac_line == AC_LINE_ONLINE && *percent < 100) return BATTERY_FLAG_CHARGING;
  return level_flag(*percent);
}

BYTE Battery::flag() const { return forced_flag_ ? *forced_flag_ : derive_flag(percent(), ac_, present_); }

BatteryReading Battery::peek() const {
  BatteryReading r;
  const auto p = percent();
  r.ac_line = ac_;
  r.flag = flag();
  r.percent = p ? static_cast<BYTE>(*p) : BATTERY_PERCENTAGE_UNKNOWN;
  // Needs a positive drain rate, which also keeps the division from being by zero. 50 percent at
  // 0.2 a minute gives 50 / 0.2 * 60 = 15,000 seconds, and 30,000 for a full battery.
  if (p && ac_ == AC_LINE_OFFLINE && drain_rate_ > 0) {
    r.life_time = static_cast<DWORD>(std::llround(*charge() / drain_rate_ * 60));
    r.full_life_time = static_cast<DWORD>(std::llround(100 / drain_rate_ * 60));
  }
  if (present_) {
    // A lithium-ion cell: 3.6 V empty to 4.2 V full; the current follows the
    // rate the charge changes at.
    r.chemistry = BATTERY_CHEMISTRY_LION;
    r.temperature_decidegrees = 250;
    if (p) {
      r.voltage_mv = static_cast<DWORD>(3600 + 6 * *p);
      r.mah_consumed = static_cast<DWORD>(kCapacityMah * (100 - *p) / 100);
      const double pct_per_minute = static_cast<double>(rate_micro()) / kMicro;
      // No current flows into a full battery or out of an empty one, so the default stays.
      const bool moving = (pct_per_minute < 0 && *p > 0) || (pct_per_minute > 0 && *p < 100);
      // Percent a minute to milliamps: with a capacity of 1000 mAh, -0.2 gives -0.2 * 1000 / 100 *
      // 60 = -120.
      if (moving) r.current_ma = static_cast<std::int32_t>(std::lround(pct_per_minute * kCapacityMah / 100 * 60));
    }
  }
  if (backup_percent_) {
    r.backup_percent = static_cast<BYTE>(*backup_percent_);
    r.backup_flag = level_flag(*backup_percent_);
    r.backup_voltage_mv = static_cast<DWORD>(2000 + 10 * *backup_percent_);
  }
  return r;
}

// A reader's first call only records the resume count. After a resume its next call gets unknown
// flag, percent and life time once, even over a forced flag, and the call after that gets real
// values. Several resumes between two calls cost one unknown reading.
BatteryReading Battery::read(std::uint32_t reader) {
  BatteryReading r = peek();
  auto [it, first] = resumes_seen_.try_emplace(reader, resumes_);
  if (!first && it->second < resumes_) {
    it->second = resumes_;
    r.flag = BATTERY_FLAG_UNKNOWN;
    r.percent = BATTERY_PERCENTAGE_UNKNOWN;
    r.life_time = BATTERY_LIFE_UNKNOWN;
  }
  return r;
}

}  // namespace kp::power
