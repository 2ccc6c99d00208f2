/*
 * Builds the menu's list by scanning two folders for shortcut files. read_folder reads each file's
 * bytes, lets Shortcut::parse split them, and sorts its own batch before appending it, so the top
 * folder's items stay ahead of those from Programs. A folder or file that can't be opened adds
 * nothing and doesn't stop the rest.
 */
#include "rom/shell/start_menu_items.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/text.h"
#include "ce/kernel.h"
#include "ce/storage.h"
#include "rom/shell/shortcut.h"

namespace kp::rom {

namespace {

std::optional<std::string> read_small_file(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  // One read of at most 1024 bytes; a longer file is cut there, and the resize below drops the
  // unused zeros.
  std::string bytes(1024, '\0');
  DWORD got = 0;
  const BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

void read_folder(const std::u16string& folder, bool programs, std::vector<StartMenuItem>& out) {
  std::vector<StartMenuItem> items;
  WIN32_FIND_DATAW data{};
  const std::u16string pattern = folder + u"\\*.lnk";
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)) continue;
    const std::u16string file(text::view(data.cFileName));
    const auto bytes = read_small_file(folder + u"\\" + file);
    if (!bytes) continue;
    const auto shortcut = Shortcut::parse(*bytes);
    if (!shortcut) continue;
    // The *.lnk pattern accounts for the four characters removed here: Calc.lnk becomes Calc.
    items.push_back({file.substr(0, file.size() - 4), shortcut->target, shortcut->arguments, programs});
  } while (FindNextFileW(find, &data));
  FindClose(find);
  // Comparing folded names makes the order ignore case.
  std::sort(items.begin(), items.end(),
            [](const StartMenuItem& a, const StartMenuItem& b) { return text::folded(a.name) < text::folded(b.name); });
  out.insert(out.end(), items.begin(), items.end());
}

}  // namespace

std::vector<StartMenuItem> read_start_menu() {
  std::vector<StartMenuItem> items;
  const std::u16string top(kStartMenuFolder);
  read_folder(top, false, items);
  read_folder(top + u"\\Programs", true, items);
  return items;
}

}  // namespace kp::rom
