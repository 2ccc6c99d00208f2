/*
 * Judges the entries of a password form and returns a verdict, keeping no state.
 * JudgePasswordEntry first turns away an entry without a value, then accepts either the password
 * or a matching response, or with passwordOnly the password alone, checking the new pair too in
 * change mode.
 */
#include "admin/password_check.h"

#include "ce/afx/c_string.h"
#include "ce/crt.h"
#include "common/password_hash.h"

namespace {

double ValueOf(std::u16string_view entry) {
  const std::u16string text(entry);
  return wcstod(text.c_str(), nullptr);
}

bool ResponseIsRight(const PasswordEntry& entry, const PasswordRules& rules) {
  // Without a key no response can be right, and the password alone decides.
  if (!rules.responseKey) return false;
  const std::u16string typed = TypedValueText(entry.password);
  const std::string challenge(entry.challenge.begin(), entry.challenge.end());
  const std::string typedDigits(typed.begin(), typed.end());
  return ResponseMatches(*rules.responseKey, challenge, typedDigits);
}

}  // namespace

std::u16string TypedValueText(std::u16string_view entry) {
  // Normalises by value: "0042" becomes "42", with the padding of the width trimmed.
  return kp::afx::Trim(kp::afx::Format(u"%14.0f", ValueOf(entry)));
}

// Text that does not start with a number reads as 0, so "", "abc" and "000" all count as empty.
bool HasNoValue(std::u16string_view entry) { return ValueOf(entry) == 0.0; }

PasswordVerdict JudgePasswordEntry(const PasswordEntry& entry, const PasswordRules& rules) {
  if (HasNoValue(entry.password)) return PasswordVerdict::Empty;
  if (!rules.passwordOnly) {
    if (ResponseIsRight(entry, rules) || PasswordMatches(entry.password, rules.expectedPassword))
      return PasswordVerdict::Accepted;
    return PasswordVerdict::Incorrect;
  }
  if (!PasswordMatches(entry.password, rules.expectedPassword)) return PasswordVerdict::Incorrect;
  if (rules.changeMode) {
    // Compared as typed, not by value: "07" and "7" differ.
    if (entry.newPassword != entry.confirmPassword) return PasswordVerdict::WrongNew;
    // A new password without a value could never be typed again.
    if (HasNoValue(entry.newPassword)) return PasswordVerdict::Empty;
  }
  return PasswordVerdict::Accepted;
}
