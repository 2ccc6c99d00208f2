// The device's shortcut files (.lnk): "N#target args", where N counts the
// characters after "#" and the target is usually in double quotes. The
// count is written by many hands and often wrong, so readers ignore it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kp::rom {

struct Shortcut {
  std::u16string target;     // program or document path, without quotes
  std::u16string arguments;  // what follows the target, trimmed

  // The file's bytes: code-page text, or UTF-16LE with or without its BOM.
  // Null when there is no "#" or no target.
  static std::optional<Shortcut> parse(std::string_view bytes);
  static std::optional<Shortcut> parse_text(std::u16string_view text);

  // "N#\"target\"[ args]" with the right count, as code-page bytes.
  std::string format() const;
};

}  // namespace kp::rom
