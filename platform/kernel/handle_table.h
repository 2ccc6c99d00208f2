// The device's handle table. A handle is owned by the process that opened it
// and closed when that process ends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "kernel/kernel_object.h"

namespace kp::kernel {

class HandleTable {
 public:
  void* insert(std::shared_ptr<KernelObject> object, std::uint32_t owner_pid);
  std::shared_ptr<KernelObject> get(void* handle) const;
  template <class T>
  std::shared_ptr<T> get_as(void* handle) const {
    return std::dynamic_pointer_cast<T>(get(handle));
  }
  // Removes the handle; the object lives on while others hold it.
  std::shared_ptr<KernelObject> remove(void* handle);
  // Closes every handle the process owns and returns the objects, so the
  // caller decides when they are released.
  std::vector<std::shared_ptr<KernelObject>> remove_owned_by(std::uint32_t pid);
  // How many handles are open (a leak shows as growth over a long run).
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::shared_ptr<KernelObject> object;
    std::uint32_t owner;
  };
  std::map<std::uintptr_t, Entry> entries_;
  std::uintptr_t next_ = 0x1000;
};

}  // namespace kp::kernel
