// An open registry key as a handle of the process that opened it; the
// kernel closes it when that process ends.
#pragma once

#include <memory>

#include "kernel/kernel_object.h"
#include "registry/key.h"

namespace kp::registry {

class KeyHandle : public kernel::KernelObject {
 public:
  explicit KeyHandle(std::shared_ptr<Key> key) : key_(std::move(key)) {}
  const std::shared_ptr<Key>& key() const { return key_; }

 private:
  std::shared_ptr<Key> key_;
};

}  // namespace kp::registry
