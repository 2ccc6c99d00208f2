// A line of update.ini: the name of a staged file and the folder it is
// copied to, "name,folder\" (both trimmed; the folder is the rest of the line).
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct UpdateListEntry {
  std::u16string name;
  std::u16string folder;
};

// None for a line without a comma.
std::optional<UpdateListEntry> ParseUpdateListLine(std::u16string_view line);
