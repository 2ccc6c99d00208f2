// printf-style formatting of device texts, for wsprintfW, swprintf and
// fwprintf. In a WCHAR format %s is a WCHAR text and %S a narrow one.
#pragma once

#include <cstdarg>
#include <string>

namespace kp::storage {

std::u16string format_wide(const char16_t* format, va_list args);

}  // namespace kp::storage
