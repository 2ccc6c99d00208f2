/*
 * Renders a decoded record as an aligned listing or as JSON, both in the same field order and both
 * finished as one string. Texts go through FieldText, so a field that is not valid UTF-16 throws
 * instead of being printed. The password appears only as set or not set.
 */
#include "record_report.h"

#include <nlohmann/json.hpp>

#include <iomanip>
#include <sstream>

#include "record_fields.h"

namespace {

const char* PasswordState(const ConfigRecord& record) { return record.password[0] != 0 ? "set" : "not set"; }

std::string SlotPath(const ConfigRecord& record, std::size_t k) {
  return FieldText("slots." + std::to_string(k + 1) + ".path", TextOf(record.slots[k].path));
}

}  // namespace

std::string RecordListing(const ConfigRecord& record) {
  std::ostringstream out;
  auto line = [&out](std::string_view name, const std::string& value) {
    // setw applies to the next item alone, so only the name is padded; the longest,
    // batteryShutdownPercent with 22 characters, still leaves two blanks.
    out << std::left << std::setw(24) << name << value << "\n";
  };
  for (const NumberField& f : NumberFields()) {
    line(f.name, std::to_string(record.*f.member));
    // serverAddress is a text and not in the number table, so it is slotted in here, ahead of
    // serverPort; renaming batteryCheckSeconds in the table would drop it without an error.
    if (f.name == "batteryCheckSeconds") line("serverAddress", FieldText("serverAddress", TextOf(record.serverAddress)));
  }
  line("password", PasswordState(record));
  for (std::size_t i = 0; i < record.windowPositions.size(); ++i) {
    const WindowPosition& p = record.windowPositions[i];
    line("windowPositions." + std::to_string(i + 1), std::to_string(p.x) + "," + std::to_string(p.y));
  }
  for (std::size_t j = 0; j < record.hardwareButtons.size(); ++j) {
    const std::string name = "hardwareButtons." + std::to_string(j + 1);
    line(name, FieldText(name, TextOf(record.hardwareButtons[j])));
  }
  out << "\nslot  kioskMode  hideCommandBar  path\n";
  for (std::size_t k = 0; k < record.slots.size(); ++k) {
    const AppSlot& slot = record.slots[k];
    // The widths 6, 11 and 16 are the header's column names plus two blanks each.
    out << std::left << std::setw(6) << k + 1 << std::setw(11) << slot.kioskMode << std::setw(16)
        << slot.hideCommandBar << SlotPath(record, k) << "\n";
  }
  return out.str();
}

std::string RecordJson(const ConfigRecord& record) {
  // ordered_json keeps keys as inserted, where plain json would sort them.
  nlohmann::ordered_json json;
  for (const NumberField& f : NumberFields()) {
    json[std::string(f.name)] = record.*f.member;
    if (f.name == "batteryCheckSeconds")
      json["serverAddress"] = FieldText("serverAddress", TextOf(record.serverAddress));
  }
  json["password"] = PasswordState(record);
  json["windowPositions"] = nlohmann::json::array();
  for (const WindowPosition& p : record.windowPositions) json["windowPositions"].push_back({{"x", p.x}, {"y", p.y}});
  json["hardwareButtons"] = nlohmann::json::array();
  for (std::size_t j = 0; j < record.hardwareButtons.size(); ++j)
    json["hardwareButtons"].push_back(
        FieldText("hardwareButtons." + std::to_string(j + 1), TextOf(record.hardwareButtons[j])));
  json["slots"] = nlohmann::json::array();
  for (std::size_t k = 0; k < record.slots.size(); ++k) {
    nlohmann::ordered_json slot;
    slot["slot"] = k + 1;
    slot["path"] = SlotPath(record, k);
    slot["kioskMode"] = record.slots[k].kioskMode;
    slot["hideCommandBar"] = record.slots[k].hideCommandBar;
    json["slots"].push_back(slot);
  }
  return json.dump(2) + "\n";
}
