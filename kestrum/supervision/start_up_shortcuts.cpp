/*
 * Writes the same one-line shortcut text to several fixed places, passing over those already
 * occupied, so repeated runs restore just what is gone.
 */
#include "supervision/start_up_shortcuts.h"

#include "ce/crt.h"
#include "ce/storage.h"

namespace {

constexpr const WCHAR* kShortcuts[] = {
    u"\\windows\\startup\\Kestrum.lnk",
    u"\\Windows\\Start Menu\\Programs\\Kestrum.lnk",
    u"\\Windows\\Start Menu\\Kestrum.lnk",
};

}  // namespace

std::u16string ShortcutContent(std::u16string_view programPath) {
  // The 2 stands for the quotes: \a.exe has 6 characters, which gives 8#"\a.exe".
  const std::string count = std::to_string(programPath.size() + 2);
  std::u16string content(count.begin(), count.end());
  content += u"#\"";
  content += programPath;
  content += u'"';
  return content;
}

void CreateStartUpShortcuts(std::u16string_view programPath) {
  const std::u16string content = ShortcutContent(programPath);
  for (const WCHAR* shortcut : kShortcuts) {
    if (GetFileAttributesW(shortcut) != INVALID_FILE_ATTRIBUTES) continue;
    FILE* file = _wfopen(shortcut, u"at");
    if (!file) continue;
    fputws(content.c_str(), file);
    std::fclose(file);
  }
}
