/*
 * Turns the names and texts an administrator types into checked values in a ConfigRecord, and
 * record text back into UTF-8. One table describes the integer fields; SetField searches it here,
 * and through NumberFields it also drives the flag check on reading and the order of both reports.
 * SetField tries the table first, then the text and indexed names, and refuses what is left.
 * ParseNumber does the range check for table fields, indexes and coordinates alike, and refusals
 * are thrown as ConfigToolError.
 */
#include "record_fields.h"

#include <charconv>

#include "text_codec.h"

namespace {

constexpr LONG kLongMin = -2147483647 - 1;
constexpr LONG kLongMax = 2147483647;

using R = ConfigRecord;
// The order is visible: listing and JSON follow it and place serverAddress right after
// batteryCheckSeconds. A row of kind Flag also makes RecordProblem refuse a file whose value is
// not 0 or 1, while the limits of a Number row apply only when SetField changes it.
constexpr NumberField kNumberFields[] = {
    {"logAcPowerOn", &R::logAcPowerOn, NumberKind::Flag, 0, 1},
    {"logAcPowerOff", &R::logAcPowerOff, NumberKind::Flag, 0, 1},
    {"logTimeChange", &R::logTimeChange, NumberKind::Flag, 0, 1},
    {"logTimeZoneChange", &R::logTimeZoneChange, NumberKind::Flag, 0, 1},
    {"logWakeUp", &R::logWakeUp, NumberKind::Flag, 0, 1},
    {"logRs232Detect", &R::logRs232Detect, NumberKind::Flag, 0, 1},
    {"logSynchronization", &R::logSynchronization, NumberKind::Flag, 0, 1},
    {"batteryShutdownPercent", &R::batteryShutdownPercent, NumberKind::Number, 0, 100},
    {"batteryWarnPercent", &R::batteryWarnPercent, NumberKind::Number, 0, 100},
    {"batteryCheckSeconds", &R::batteryCheckSeconds, NumberKind::Number, 1, 86400},
    {"serverPort", &R::serverPort, NumberKind::Number, 1, 65535},
    {"wirelessReporting", &R::wirelessReporting, NumberKind::Flag, 0, 1},
    {"noConnect", &R::noConnect, NumberKind::Flag, 0, 1},
    {"noSound", &R::noSound, NumberKind::Flag, 0, 1},
    {"lockKillProcess", &R::lockKillProcess, NumberKind::Flag, 0, 1},
    {"lockNetworkSettings", &R::lockNetworkSettings, NumberKind::Flag, 0, 1},
    {"lockDateTime", &R::lockDateTime, NumberKind::Flag, 0, 1},
    {"lockPowerStatus", &R::lockPowerStatus, NumberKind::Flag, 0, 1},
    {"lockDisplaySettings", &R::lockDisplaySettings, NumberKind::Flag, 0, 1},
    {"restoreTimeAfterReset", &R::restoreTimeAfterReset, NumberKind::Flag, 0, 1},
    {"softResetWithoutLock", &R::softResetWithoutLock, NumberKind::Flag, 0, 1},
    {"showKeyboardIcon", &R::showKeyboardIcon, NumberKind::Flag, 0, 1},
    {"enableCloseButton", &R::enableCloseButton, NumberKind::Flag, 0, 1},
    {"enableAlignButton", &R::enableAlignButton, NumberKind::Flag, 0, 1},
    {"enableKillButton", &R::enableKillButton, NumberKind::Flag, 0, 1},
    {"enableNetworkButton", &R::enableNetworkButton, NumberKind::Flag, 0, 1},
    {"enableSettings", &R::enableSettings, NumberKind::Flag, 0, 1},
    {"enableFileExplorer", &R::enableFileExplorer, NumberKind::Flag, 0, 1},
    {"enableCalculator", &R::enableCalculator, NumberKind::Flag, 0, 1},
    {"lockRunScripts", &R::lockRunScripts, NumberKind::Flag, 0, 1},
    {"lockSuspend", &R::lockSuspend, NumberKind::Flag, 0, 1},
    {"checkUpdateOnline", &R::checkUpdateOnline, NumberKind::Flag, 0, 1},
    {"ieFullScreen", &R::ieFullScreen, NumberKind::Flag, 0, 1},
};

std::u16string TextArgument(std::string_view name, std::string_view value) {
  auto text = Utf16Of(value);
  if (!text) throw ConfigToolError(std::string(name) + ": the value is not UTF-8 text");
  return *text;
}

// Stores `value`, cut to the field when it is longer; the note says so.
template <std::size_t N>
std::optional<std::string> StoreText(RecordText<N>& field, std::string_view name, std::string_view value) {
  // Conversion comes before the store, so a value that is not UTF-8 throws with the field
  // untouched.
  const std::u16string text = TextArgument(name, value);
  SetText(field, text);
  // Reading the field back shows how much fitted, counted in UTF-16 units: if 70 went in and 63
  // came back, the note says "cut to its 63 characters".
  const std::size_t kept = TextOf(field).size();
  if (kept == text.size()) return std::nullopt;
  return std::string(name) + " cut to its " + std::to_string(kept) + " characters";
}

// "name.N" with N in [1, count]; the index from 0.
std::optional<std::size_t> IndexedName(std::string_view name, std::string_view base, std::size_t count) {
  // A name that does not have the form base.N gives no index and lets SetField go on looking; once
  // the form fits, a bad N throws instead. `windowPositions.3` gives index 2, `windowPositions.13`
  // is refused by ParseNumber, and `windowPositions.` ends up as an unknown name.
  if (!name.starts_with(base) || name.size() <= base.size() + 1 || name[base.size()] != '.') return std::nullopt;
  const LONG n = ParseNumber(name, name.substr(base.size() + 1), 1, static_cast<LONG>(count));
  return static_cast<std::size_t>(n - 1);
}

WindowPosition ParsePosition(std::string_view name, std::string_view value) {
  // Splits at the first comma, so `10,-20` gives x 10 and y -20, while in `1,2,3` the rest `2,3`
  // fails as a number.
  const auto comma = value.find(',');
  if (comma == std::string_view::npos) throw ConfigToolError(std::string(name) + ": give the position as X,Y");
  return {ParseNumber(name, value.substr(0, comma), kLongMin, kLongMax),
          ParseNumber(name, value.substr(comma + 1), kLongMin, kLongMax)};
}

}  // namespace

std::span<const NumberField> NumberFields() { return kNumberFields; }

LONG ParseNumber(std::string_view name, std::string_view text, LONG min, LONG max) {
  long long value = 0;
  const char* end = text.data() + text.size();
  // The whole text must be consumed, so `12x`, a leading blank and `+5` all fail; a number too
  // large for long long comes back as an error in `ec`.
  const auto parsed = std::from_chars(text.data(), end, value);
  if (text.empty() || parsed.ec != std::errc{} || parsed.ptr != end || value < min || value > max) {
    throw ConfigToolError(std::string(name) + ": \"" + std::string(text) + "\" is not a number from " +
                          std::to_string(min) + " to " + std::to_string(max));
  }
  return static_cast<LONG>(value);
}

std::optional<std::string> SetField(ConfigRecord& record, std::string_view assignment) {
  // Only the first equals sign separates, so a value may contain more of them or be empty.
  const auto equals = assignment.find('=');
  if (equals == std::string_view::npos || equals == 0)
    throw ConfigToolError("\"" + std::string(assignment) + "\" is not FIELD=VALUE");
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  for (const NumberField& f : kNumberFields) {
    if (f.name != name) continue;
    record.*f.member = ParseNumber(name, value, f.min, f.max);
    return std::nullopt;
  }
  if (name == "serverAddress") return StoreText(record.serverAddress, name, value);
  if (const auto i = IndexedName(name, "windowPositions", ConfigRecord::kSlotCount)) {
    record.windowPositions[*i] = ParsePosition(name, value);
    return std::nullopt;
  }
  if (const auto i = IndexedName(name, "hardwareButtons", ConfigRecord::kHardwareButtonCount))
    return StoreText(record.hardwareButtons[*i], name, value);
  if (name == "password") throw ConfigToolError("the password is set with: kestrum-config password FILE");
  if (name.starts_with("slots")) throw ConfigToolError("slots are set with: kestrum-config slot FILE N PATH");
  throw ConfigToolError("no field is named \"" + std::string(name) + "\"");
}

std::optional<std::string> SetSlot(ConfigRecord& record, int n, std::string_view path, std::optional<LONG> kiosk,
                                   std::optional<LONG> hideCommandBar) {
  if (n < 1 || n > static_cast<int>(ConfigRecord::kSlotCount))
    throw ConfigToolError("slot " + std::to_string(n) + ": slots are numbered from 1 to 12");
  AppSlot& slot = record.slots[static_cast<std::size_t>(n - 1)];
  const LONG kioskMode = kiosk.value_or(slot.kioskMode);
  LONG hide = hideCommandBar.value_or(slot.hideCommandBar);
  // Tests the option as given against the kiosk flag that will result, so asking for a
  // contradiction is an error. A hide flag merely left over from the slot is cleared instead: a
  // slot at 1 and 1 given `--kiosk 0` ends at 0 and 0.
  if (hideCommandBar == 1 && kioskMode == 0) throw ConfigToolError("--hide-command-bar 1 needs --kiosk 1");
  if (kioskMode == 0) hide = 0;
  auto note = StoreText(slot.path, "slot " + std::to_string(n) + " path", path);
  slot.kioskMode = kioskMode;
  slot.hideCommandBar = hide;
  return note;
}

std::string FieldText(std::string_view name, std::u16string_view text) {
  auto utf8 = Utf8Of(text);
  if (!utf8) throw ConfigToolError("field " + std::string(name) + " holds no valid text");
  return *utf8;
}
