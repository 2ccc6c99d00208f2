// One folder of the device as File Explorer lists it: subfolders first,
// then files, each group by name ignoring case; hidden entries left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kp::rom {

struct FolderEntry {
  std::u16string name;
  bool folder = false;
  std::uint64_t size = 0;
};

struct FolderListing {
  std::u16string folder;  // "\" or "\My Documents", no trailing backslash
  std::vector<FolderEntry> entries;
  bool exists = false;

  static FolderListing read(std::u16string_view folder);
};

// "\My Documents" + "a.txt" -> "\My Documents\a.txt"; "\" + "Windows" -> "\Windows".
std::u16string child_path(std::u16string_view folder, std::u16string_view name);
// "\My Documents\Sub" -> "\My Documents"; "\My Documents" -> "\"; "\" -> "\".
std::u16string parent_folder(std::u16string_view folder);
// Removes quotes, blanks and a trailing backslash; "" -> "\My Documents".
std::u16string normal_folder(std::u16string_view folder);

}  // namespace kp::rom
