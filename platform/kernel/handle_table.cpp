/*
 * Maps handle values to shared kernel objects and the process that owns each, and hands the
 * objects back on removal so that their destructors do not run while the map is being changed.
 */
#include "kernel/handle_table.h"

#include <vector>

namespace kp::kernel {

void* HandleTable::insert(std::shared_ptr<KernelObject> object, std::uint32_t owner_pid) {
  // Values only go up and are not reused, so a stale handle finds nothing instead of a newer
  // object.
  const std::uintptr_t value = next_;
  next_ += 4;
  entries_.emplace(value, Entry{std::move(object), owner_pid});
  return reinterpret_cast<void*>(value);
}

std::shared_ptr<KernelObject> HandleTable::get(void* handle) const {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == entries_.end() ? nullptr : it->second.object;
}

std::shared_ptr<KernelObject> HandleTable::remove(void* handle) {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == entries_.end()) return nullptr;
  auto object = std::move(it->second.object);
  entries_.erase(it);
  return object;
}

std::vector<std::shared_ptr<KernelObject>> HandleTable::remove_owned_by(std::uint32_t pid) {
  std::vector<std::shared_ptr<KernelObject>> out;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner == pid) {
      out.push_back(std::move(it->second.object));
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  return out;
}

}  // namespace kp::kernel
