/*
 * Offers helpers around CString for formatting, trimming blanks and loading string resources.
 */
#include "ce/afx/c_string.h"

#include <cstdarg>

#include "ce/afx/c_win_app.h"
#include "ce/crt.h"

namespace kp::afx {

namespace {
bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
}  // namespace

CString Format(const WCHAR* format, ...) {
  // Room for 1024 characters and the terminator.
  WCHAR buffer[1025] = {};
  va_list args;
  va_start(args, format);
  vswprintf(buffer, 1025, format, args);
  va_end(args);
  return CString(buffer);
}

CString TrimLeft(std::u16string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  return CString(s);
}

CString TrimRight(std::u16string_view s) {
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return CString(s);
}

CString Trim(std::u16string_view s) { return TrimLeft(TrimRight(s)); }

CString LoadText(UINT id) {
  LPCWSTR text = nullptr;
  // With a length of 0, LoadStringW stores a pointer to the resource text itself. That text need
  // not end in a null, so the returned length bounds the copy.
  const int n = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return n > 0 && text ? CString(text, static_cast<std::size_t>(n)) : CString();
}

}  // namespace kp::afx
