// What a FindFirstFileW handle stands for: the entries found, handed out one
// by one by FindNextFileW.
#pragma once

#include <cstddef>
#include <vector>

#include "ce/storage.h"
#include "kernel/kernel_object.h"

namespace kp::storage {

class FindObject : public kernel::KernelObject {
 public:
  explicit FindObject(std::vector<WIN32_FIND_DATAW> entries) : entries_(std::move(entries)) {}
  // False when every entry has been handed out.
  bool next(WIN32_FIND_DATAW& out) {
    if (next_ >= entries_.size()) return false;
    out = entries_[next_++];
    return true;
  }

 private:
  std::vector<WIN32_FIND_DATAW> entries_;
  std::size_t next_ = 0;
};

}  // namespace kp::storage
