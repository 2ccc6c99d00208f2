// What a CreateFileW handle stands for: an open device file and the handle's
// file pointer. Closing the handle closes the file.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/kernel_object.h"
#include "storage/open_file.h"

namespace kp::storage {

class FileObject : public kernel::KernelObject {
 public:
  explicit FileObject(std::unique_ptr<OpenFile> file) : file(std::move(file)) {}
  std::unique_ptr<OpenFile> file;
  std::uint64_t pointer = 0;
};

}  // namespace kp::storage
