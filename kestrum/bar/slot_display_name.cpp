/*
 * Cuts the folder and the extension off a path: "\windows\pword.exe" becomes "pword".
 */
#include "bar/slot_display_name.h"

std::u16string SlotDisplayName(std::u16string_view path) {
  const std::size_t slash = path.rfind(u'\\');
  const std::u16string_view file = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  if (file.size() <= 4) return {};
  return std::u16string(file.substr(0, file.size() - 4));
}
