// The device's small text files (shortcuts, start-up lists): single-byte
// text in the code page, or UTF-16 when the file starts with its byte-order
// mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kp::pocketpc {

std::u16string decode_text_file(std::string_view bytes);
// Lines without their CR/LF ends; a last line without a break counts.
std::vector<std::u16string> split_lines(std::u16string_view text);
// Without leading and trailing blanks, tabs and line breaks.
std::u16string_view trim(std::u16string_view s);

}  // namespace kp::pocketpc
