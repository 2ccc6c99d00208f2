/*
 * Cuts folders out of a program's path by searching for backslashes, without touching the storage.
 */
#include "common/install_paths.h"

std::u16string InstallRootOf(std::u16string_view programPath) {
  if (programPath.size() <= 2) return {};
  // Starting at 2 skips the leading backslash: \Card\kvo\a.exe gives \Card.
  const auto at = programPath.find(u'\\', 2);
  if (at == std::u16string_view::npos) return {};
  return std::u16string(programPath.substr(0, at));
}

std::u16string ProgramFolderOf(std::u16string_view programPath) {
  const auto at = programPath.rfind(u'\\');
  if (at == std::u16string_view::npos) return u"\\";
  return std::u16string(programPath.substr(0, at));
}
