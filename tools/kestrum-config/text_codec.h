// Texts between the terminal's UTF-8 and the record's UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Null when the text is not valid in its encoding.
std::optional<std::u16string> Utf16Of(std::string_view utf8);
std::optional<std::string> Utf8Of(std::u16string_view utf16);
