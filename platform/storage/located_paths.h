// Where the last few searched-for names were found in the index. A program
// that looks for the same file twice a second (a bar watching for an update)
// spends most of each search parsing the path and walking its folders; while
// no folder of the device gained, lost or replaced an entry since, the walk
// would end at the same node and is not made again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/device_namespace.h"

namespace kp::storage {

class LocatedPaths {
 public:
  // The location kept for exactly this text at this tree revision, or null.
  const Location* find(std::u16string_view path, std::uint64_t revision) const {
    for (const Entry& e : entries_)
      if (e.revision == revision && e.path == path) return &e.location;
    return nullptr;
  }
  void keep(std::u16string_view path, std::uint64_t revision, const Location& location) {
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    e.path.assign(path);
    e.revision = revision;
    e.location = location;
  }

 private:
  struct Entry {
    std::u16string path;
    std::uint64_t revision = 0;  // none: revisions start at 1
    Location location;
  };
  std::array<Entry, 4> entries_;
  std::size_t next_ = 0;
};

}  // namespace kp::storage
