// The configuration record's fields by the names the administrator uses,
// with the rules each value must keep: flags are 0 or 1, numbers stay in
// their range, texts are cut to their fields.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/config_record.h"

// A value or a file the tool refuses; the text says why.
class ConfigToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class NumberKind { Flag, Number };

struct NumberField {
  std::string_view name;
  LONG ConfigRecord::*member;
  NumberKind kind;
  LONG min;
  LONG max;
};

// The record's integer fields in file order, the flags among them.
std::span<const NumberField> NumberFields();

// A field changed by `set`, as NAME=VALUE: a number or flag field,
// "serverAddress", "windowPositions.N" (X,Y; N from 1 to 12) or
// "hardwareButtons.N" (a text; N from 1 to 8). Slots and the password have
// commands of their own. Returns a note when a text had to be cut.
std::optional<std::string> SetField(ConfigRecord& record, std::string_view assignment);

// Sets slot n (1 to 12): its path (cut to its field) and, when given, its
// flags. "Hide Command Bar" is kept only with "Kiosk Mode", as the file
// browser keeps it. Returns a note when the path had to be cut.
std::optional<std::string> SetSlot(ConfigRecord& record, int n, std::string_view path, std::optional<LONG> kiosk,
                                   std::optional<LONG> hideCommandBar);

// Parses a whole decimal number within [min, max].
LONG ParseNumber(std::string_view name, std::string_view text, LONG min, LONG max);

// The text of a record field for display; ConfigToolError when it is not
// valid UTF-16.
std::string FieldText(std::string_view name, std::u16string_view text);
