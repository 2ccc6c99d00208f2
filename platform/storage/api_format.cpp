// wsprintfW, swprintf and their va_list forms.
#include <cstring>

#include "ce/crt.h"
#include "storage/wide_format.h"

namespace {

// Counted in characters with the terminator. The wsprintf forms take no buffer size, so the
// caller's buffer must have room for the text up to this limit.
constexpr std::size_t kWsprintfLimit = 1024;

// Copies what fits; returns the length, or -1 when the text was cut.
int store(WCHAR* buffer, std::size_t count, const std::u16string& text, bool terminate_when_full) {
  if (!buffer || count == 0) return text.empty() ? 0 : -1;
  if (text.size() < count) {
    std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
    buffer[text.size()] = 0;
    return static_cast<int>(text.size());
  }
  // With count 4 and this flag off, "abcd" fills the buffer without a terminator and returns 4,
  // and "abcde" stores "abcd" and returns -1. With it on, "abcd" already counts as cut: "abc" and
  // a terminator are stored, and -1 is returned.
  if (!terminate_when_full) {
    std::memcpy(buffer, text.data(), count * sizeof(WCHAR));
    return text.size() == count ? static_cast<int>(count) : -1;
  }
  std::memcpy(buffer, text.data(), (count - 1) * sizeof(WCHAR));
  buffer[count - 1] = 0;
  return -1;
}

}  // namespace

int wvsprintfW(WCHAR* buffer, const WCHAR* format, va_list args) {
  if (!buffer || !format) return 0;
  const std::u16string out = kp::storage::format_wide(format, args);
  const int n = store(buffer, kWsprintfLimit, out, true);
  // A cut text reports the 1023 characters that were stored, as this family has no -1 result.
  return n < 0 ? static_cast<int>(kWsprintfLimit - 1) : n;
}

int wsprintfW(WCHAR* buffer, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = wvsprintfW(buffer, format, args);
  va_end(args);
  return n;
}

int vswprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args) {
  if (!format) return -1;
  return store(buffer, count, kp::storage::format_wide(format, args), true);
}

int swprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vswprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

// Differs from vswprintf in the last argument: text that fills the buffer stays unterminated, so
// the caller must allow for that.
int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args) {
  if (!format) return -1;
  return store(buffer, count, kp::storage::format_wide(format, args), false);
}

int _snwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = _vsnwprintf(buffer, count, format, args);
  va_end(args);
  return n;
}
