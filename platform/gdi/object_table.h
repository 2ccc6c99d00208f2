// The room's handle table: every brush, pen, font, bitmap, region, icon and
// DC a program holds. Each entry remembers the process that made it, so the
// process's objects go when it ends; stock objects belong to nobody and are
// never deleted.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "gdi/gdi_object.h"

namespace kp::gdi {

class ObjectTable {
 public:
  void* insert(std::shared_ptr<GdiObject> object, std::uint32_t owner_pid, bool stock = false);
  std::shared_ptr<GdiObject> get(const void* handle) const;
  template <class T>
  std::shared_ptr<T> get_as(const void* handle) const {
    return std::dynamic_pointer_cast<T>(get(handle));
  }
  bool stock(const void* handle) const;
  // Removes the handle; the object lives on while a DC still holds it.
  std::shared_ptr<GdiObject> remove(const void* handle);
  std::vector<std::shared_ptr<GdiObject>> remove_owned_by(std::uint32_t pid);
  std::size_t count_owned_by(std::uint32_t pid) const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::shared_ptr<GdiObject> object;
    std::uint32_t owner;
    bool stock;
  };
  std::map<std::uintptr_t, Entry> entries_;
  // Handles are never reused, so a stale one is always recognised. They
  // start well above the small values that stand for system colour brushes.
  std::uintptr_t next_ = 0x20000;
};

}  // namespace kp::gdi
