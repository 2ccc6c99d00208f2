/*
 * Reads a folder into a sorted FolderListing and does the path arithmetic for moving between
 * folders. read() first brings the path into one normal form, which child_path and parent_folder
 * then build on.
 */
#include "rom/explorer/folder_listing.h"

#include <algorithm>

#include "base/text.h"
#include "ce/storage.h"

namespace kp::rom {

std::u16string child_path(std::u16string_view folder, std::u16string_view name) {
  std::u16string path(folder);
  // The root already ends in a backslash, so none is added there.
  if (path.empty() || path.back() != u'\\') path += u'\\';
  return path + std::u16string(name);
}

std::u16string parent_folder(std::u16string_view folder) {
  const auto slash = folder.rfind(u'\\');
  // A slash at position 0 means the parent is the root, where cutting would leave an empty string.
  if (slash == std::u16string_view::npos || slash == 0) return u"\\";
  return std::u16string(folder.substr(0, slash));
}

std::u16string normal_folder(std::u16string_view folder) {
  while (!folder.empty() && (folder.front() == u' ' || folder.front() == u'"')) folder.remove_prefix(1);
  while (!folder.empty() && (folder.back() == u' ' || folder.back() == u'"')) folder.remove_suffix(1);
  if (folder.empty()) return u"\\My Documents";
  std::u16string f(folder);
  // Paths are made absolute: "Windows\" becomes "\Windows". The loop below stops at one character
  // so that the root keeps its backslash.
  if (f.front() != u'\\') f.insert(0, 1, u'\\');
  while (f.size() > 1 && f.back() == u'\\') f.pop_back();
  return f;
}

FolderListing FolderListing::read(std::u16string_view folder) {
  FolderListing listing;
  listing.folder = normal_folder(folder);
  if (listing.folder == u"\\") {
    // The root counts as existing without asking for its attributes.
    listing.exists = true;
  } else {
    const DWORD a = GetFileAttributesW(listing.folder.c_str());
    listing.exists = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }
  if (!listing.exists) return listing;
  const std::u16string pattern = child_path(listing.folder, u"*");
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  // exists stays true here, so a folder without matches is an empty listing, not a missing one.
  if (find == INVALID_HANDLE_VALUE) return listing;
  do {
    const std::u16string_view name = text::view(data.cFileName);
    // continue still runs the FindNextFileW in the loop condition, so skipping an entry moves on
    // to the next.
    if (name == u"." || name == u".." || (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
    FolderEntry e;
    e.name = name;
    e.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined.
    e.size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    listing.entries.push_back(std::move(e));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  std::sort(listing.entries.begin(), listing.entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    if (a.folder != b.folder) return a.folder;
    return text::folded(a.name) < text::folded(b.name);
  });
  return listing;
}

}  // namespace kp::rom
