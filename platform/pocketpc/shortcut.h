// Shortcut files (.lnk): "N#" and the target, quoted when it has blanks,
// then any arguments. N is the count of the characters after "#"; it is
// written but never trusted when read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kp::pocketpc {

struct Shortcut {
  std::u16string target;
  std::u16string arguments;

  // Null when the text is no shortcut: no "#", something other than digits
  // before it, or no target after it.
  static std::optional<Shortcut> parse(std::u16string_view text);
  std::u16string format() const;
};

// Splits a command's first word off: a quoted word loses its quotes and may
// hold blanks; an unquoted one ends at the first blank. Null when a quote is
// not closed or there is no word.
std::optional<Shortcut> split_target(std::u16string_view command);

}  // namespace kp::pocketpc
