/*
 * Maps handles to shared image lists. A lookup hands out shared ownership, so a list already
 * obtained outlives the removal of its handle. Lists flagged as the device's stay through both
 * destroy() and the clean-up by process, and count towards no process.
 */
#include "controls/imagelist_table.h"

namespace kp::controls {

HIMAGELIST ImageListTable::insert(std::shared_ptr<ImageList> list, std::uint32_t owner_pid, bool device_owned) {
  // Handles run 0x30000, 0x30004, 0x30008 and so on.
  const std::uintptr_t h = next_;
  next_ += 4;
  entries_.emplace(h, Entry{std::move(list), owner_pid, device_owned});
  return reinterpret_cast<HIMAGELIST>(h);
}

std::shared_ptr<ImageList> ImageListTable::get(HIMAGELIST handle) const {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == entries_.end() ? nullptr : it->second.list;
}

bool ImageListTable::device_owned(HIMAGELIST handle) const {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
  return it != entries_.end() && it->second.device_owned;
}

bool ImageListTable::destroy(HIMAGELIST handle) {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == entries_.end() || it->second.device_owned) return false;
  entries_.erase(it);
  return true;
}

void ImageListTable::remove_owned_by(std::uint32_t pid) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // erase() returns the following entry, so the iterator is advanced by hand only when nothing
    // was removed.
    if (!it->second.device_owned && it->second.owner == pid)
      it = entries_.erase(it);
    else
      ++it;
  }
}

std::size_t ImageListTable::count_owned_by(std::uint32_t pid) const {
  std::size_t n = 0;
  for (const auto& [h, e] : entries_)
    if (!e.device_owned && e.owner == pid) ++n;
  return n;
}

}  // namespace kp::controls
