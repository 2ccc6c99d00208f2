/*
 * Maps handle numbers to shared objects, each with an owner process and a stock flag. Lookups
 * share the object, removal passes the table's reference to the caller, and stock entries stay out
 * of removal and counts.
 */
#include "gdi/object_table.h"

namespace kp::gdi {

void* ObjectTable::insert(std::shared_ptr<GdiObject> object, std::uint32_t owner_pid, bool stock) {
  // Removal gives no number back, so a stale handle finds nothing rather than a newer object.
  const std::uintptr_t h = next_;
  next_ += 4;
  entries_.emplace(h, Entry{std::move(object), owner_pid, stock});
  return reinterpret_cast<void*>(h);
}

std::shared_ptr<GdiObject> ObjectTable::get(const void* handle) const {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == entries_.end() ? nullptr : it->second.object;
}

bool ObjectTable::stock(const void* handle) const {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
  return it != entries_.end() && it->second.stock;
}

std::shared_ptr<GdiObject> ObjectTable::remove(const void* handle) {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == entries_.end() || it->second.stock) return nullptr;
  // Moved out first, since erase destroys the entry.
  auto object = std::move(it->second.object);
  entries_.erase(it);
  return object;
}

std::vector<std::shared_ptr<GdiObject>> ObjectTable::remove_owned_by(std::uint32_t pid) {
  std::vector<std::shared_ptr<GdiObject>> out;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.stock && it->second.owner == pid) {
      out.push_back(std::move(it->second.object));
      // Erasing invalidates the iterator, so the scan resumes from the returned one.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  return out;
}

std::size_t ObjectTable::count_owned_by(std::uint32_t pid) const {
  std::size_t n = 0;
  // Same test as remove_owned_by, so this counts what that would remove.
  for (const auto& [h, e] : entries_)
    if (!e.stock && e.owner == pid) ++n;
  return n;
}

}  // namespace kp::gdi
