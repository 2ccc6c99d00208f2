// One entry of the in-memory index of a volume: the name as stored (the
// host file's name), what the device keeps about it, and what the platform
// last knew of the host file so that changes made from the host side stand
// out from the platform's own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/text.h"
#include "ce/types.h"

namespace kp::storage {

struct FileNode {
  std::u16string name;
  bool directory = false;
  // READONLY, HIDDEN, SYSTEM, ARCHIVE, TEMPORARY as set on the device; 0 reads
  // as FILE_ATTRIBUTE_NORMAL.
  DWORD attributes = 0;
  std::uint64_t creation_ticks = 0;
  // Attributes and creation time were given on the device and persist in the
  // metadata file; otherwise they come from the host file.
  bool has_metadata = false;
  std::uint64_t known_size = 0;
  std::int64_t known_mtime_ns = 0;
  FileNode* parent = nullptr;
  // By folded name; found by a view as well, so that a lookup copies nothing.
  std::map<std::u16string, std::unique_ptr<FileNode>, std::less<>> children;

  FileNode* child(std::u16string_view folded_name) const {
    auto it = children.find(folded_name);
    return it == children.end() ? nullptr : it->second.get();
  }
  // The child of that name in any case; names longer than a name can be have none.
  FileNode* child_in_any_case(std::u16string_view name) const {
    char16_t folded[kLongestName];
    if (name.size() > kLongestName) return nullptr;
    for (std::size_t i = 0; i < name.size(); ++i) folded[i] = text::fold(name[i]);
    return child(std::u16string_view(folded, name.size()));
  }
  static constexpr std::size_t kLongestName = 255;
};

}  // namespace kp::storage
