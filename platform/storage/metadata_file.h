// The file in the image that keeps what the host file system cannot: the
// device attributes and creation times of files and folders. It holds a
// whole list, written as a new file (a temporary file, synced, renamed over
// it), followed by the changes made since, each appended and synced on its
// own: a change costs no new file, which on a busy host file system is the
// dearest part of a write. A crash leaves the list and every change before
// the last; a change cut short is left out. Past a number of changes the
// whole list is written anew.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "ce/types.h"

namespace kp::storage {

class MetadataFile {
 public:
  struct Entry {
    DWORD attributes = 0;
    std::uint64_t creation_ticks = 0;
    bool operator==(const Entry&) const = default;
  };
  using Entries = std::map<std::string, Entry>;  // by volume key ("ram/kvo/x")

  // Changes appended before the whole list is written anew.
  static constexpr int kChangesBeforeRewrite = 256;

  explicit MetadataFile(std::filesystem::path file) : file_(std::move(file)) {}

  // An absent or damaged file reads as no entries.
  Entries load();
  // Writes what differs from the file's content; nothing when nothing does.
  bool save(const Entries& entries);

  const std::filesystem::path& path() const { return file_; }

 private:
  bool rewrite(const Entries& entries);
  bool append(const std::string& changes);

  std::filesystem::path file_;
  // What the file holds, once loaded or written here; a whole list is
  // written first when there is none.
  bool known_ = false;
  Entries saved_;
  int changes_ = 0;
};

}  // namespace kp::storage
