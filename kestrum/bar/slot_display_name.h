// The name the bar's start menu shows for an application slot.
#pragma once

#include <string>
#include <string_view>

// The file name of `path` (after its last backslash, or the whole text)
// without its last four characters, the extension with its dot; empty when
// the file name has four characters or fewer.
std::u16string SlotDisplayName(std::u16string_view path);
