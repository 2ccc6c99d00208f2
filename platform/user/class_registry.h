// The window classes of the device. A program's classes shadow the system's
// of the same name for that program; they go when the program ends.
#pragma once

#include <memory>
#include <vector>

#include "user/window_class.h"

namespace kp::user {

class ClassRegistry {
 public:
  // Returns the new class, or null with `error` set.
  std::shared_ptr<WindowClass> add(const WNDCLASSW& wc, std::uint32_t owner_pid, DWORD& error);
  // By name (case-insensitive) or atom; the caller's own classes first.
  std::shared_ptr<WindowClass> find(LPCWSTR name_or_atom, std::uint32_t caller_pid) const;
  bool remove(LPCWSTR name_or_atom, std::uint32_t caller_pid, DWORD& error);
  void remove_process(std::uint32_t pid);

 private:
  std::vector<std::shared_ptr<WindowClass>> classes_;
  ATOM next_atom_ = 0xC000;
};

}  // namespace kp::user
