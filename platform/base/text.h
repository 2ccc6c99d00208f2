// Conversions between the device's UTF-16 texts and the host's UTF-8, and
// the case rules of device names.
#pragma once

#include <string>
#include <string_view>

namespace kp::text {

std::string to_utf8(std::u16string_view s);
std::u16string from_utf8(std::string_view s);

// Length of a zero-terminated device text.
std::size_t length(const char16_t* s);
std::u16string_view view(const char16_t* s);

// Case folding for names: ASCII and Latin-1 letters, which is what device
// names compare with.
// Inline: every name compared or looked up folds each of its letters.
inline char16_t fold(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}
std::u16string folded(std::u16string_view s);
bool equal_nocase(std::u16string_view a, std::u16string_view b);

// Copies as much of s as fits into dst[0..capacity) and terminates it.
// Returns the number of characters copied, not counting the terminator.
std::size_t copy_to(char16_t* dst, std::size_t capacity, std::u16string_view s);

}  // namespace kp::text
