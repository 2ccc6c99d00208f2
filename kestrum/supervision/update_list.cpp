/*
 * Splits a list line at its first comma, so a folder may contain commas but a name cannot.
 */
#include "supervision/update_list.h"

#include "common/text_lines.h"

std::optional<UpdateListEntry> ParseUpdateListLine(std::u16string_view line) {
  const auto comma = line.find(u',');
  if (comma == std::u16string_view::npos) return std::nullopt;
  return UpdateListEntry{std::u16string(Trimmed(line.substr(0, comma))), std::u16string(Trimmed(line.substr(comma + 1)))};
}
