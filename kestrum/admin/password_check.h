// What the password dialog decides when OK is pressed, in its order: an
// entry without a value, a wrong password (or response), two new entries
// that differ. Kept apart from the dialog so the rules read as one function.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/response_code.h"

enum class PasswordVerdict { Accepted, Empty, Incorrect, WrongNew };

struct PasswordEntry {
  std::u16string_view password;  // as typed
  std::u16string_view newPassword;
  std::u16string_view confirmPassword;
  std::u16string_view challenge;  // as shown
};

struct PasswordRules {
  bool passwordOnly = true;
  bool changeMode = false;
  std::u16string_view expectedPassword;  // the record's: a hash, or the password itself
  // Without a key no response is ever right.
  const ResponseKey* responseKey = nullptr;
};

// The number an entry starts with, as the runtime reads it (blanks skipped,
// the rest ignored), printed without fraction digits and trimmed: "0042abc"
// gives "42", "abc" gives "0".
std::u16string TypedValueText(std::u16string_view entry);

// 0 when the entry starts with no number, or with one equal to zero.
bool HasNoValue(std::u16string_view entry);

PasswordVerdict JudgePasswordEntry(const PasswordEntry& entry, const PasswordRules& rules);
