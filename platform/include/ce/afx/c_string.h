// The framework's text: CString is std::u16string, so texts move freely
// between the framework, the API (c_str()) and the programs' own code. A
// few helpers cover what programs format and trim.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"

using CString = std::u16string;

namespace kp::afx {

// printf-style formatting with the device's rules (see ce/crt.h); at most
// 1024 characters.
CString Format(const WCHAR* format, ...);
CString TrimLeft(std::u16string_view s);
CString TrimRight(std::u16string_view s);
CString Trim(std::u16string_view s);
// Loads a string resource of the program; empty when there is none.
CString LoadText(UINT id);

}  // namespace kp::afx
