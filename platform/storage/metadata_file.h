// The file in the image that keeps what the host file system cannot: the
// device attributes and creation times of files and folders. It is replaced
// whole (a temporary file, synced, renamed over it), so a crash leaves the
// old or the new version and never a part of one.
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
  };
  using Entries = std::map<std::string, Entry>;  // by volume key ("ram/kvo/x")

  explicit MetadataFile(std::filesystem::path file) : file_(std::move(file)) {}

  // An absent or damaged file reads as no entries.
  Entries load() const;
  bool save(const Entries& entries) const;

  const std::filesystem::path& path() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace kp::storage
