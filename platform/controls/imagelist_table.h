// The image lists programs hold, by handle. Each remembers the process
// that made it, so a process's lists go when it ends; the device's own
// lists (the shell's system lists) belong to nobody and cannot be destroyed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "ce/types.h"
#include "controls/imagelist.h"

namespace kp::controls {

class ImageListTable {
 public:
  HIMAGELIST insert(std::shared_ptr<ImageList> list, std::uint32_t owner_pid, bool device_owned = false);
  // Null for a stale or unknown handle.
  std::shared_ptr<ImageList> get(HIMAGELIST handle) const;
  bool device_owned(HIMAGELIST handle) const;
  // False for an unknown handle or a list of the device.
  bool destroy(HIMAGELIST handle);
  void remove_owned_by(std::uint32_t pid);
  std::size_t count_owned_by(std::uint32_t pid) const;

 private:
  struct Entry {
    std::shared_ptr<ImageList> list;
    std::uint32_t owner;
    bool device_owned;
  };
  std::map<std::uintptr_t, Entry> entries_;
  // Never reused, so a stale handle is always recognised.
  std::uintptr_t next_ = 0x30000;
};

}  // namespace kp::controls
