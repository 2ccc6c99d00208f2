// Whole files and folder listings through the device's runtime library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::u16string& path);
// The names of the files (not folders) in `folder`, which ends with a
// backslash, that match `pattern`.
std::vector<std::u16string> FileNamesIn(std::u16string_view folder, std::u16string_view pattern = u"*.*");
