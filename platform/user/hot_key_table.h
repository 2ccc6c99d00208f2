// Registered hot keys: a (modifiers, key) pair belongs to one window or
// thread at a time and reaches nobody else.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ce/user.h"

namespace kp::user {

struct HotKey {
  HWND hwnd = nullptr;      // null: posted to the thread
  std::uint32_t tid = 0;
  std::uint32_t pid = 0;
  int id = 0;
  UINT modifiers = 0;       // MOD_* without MOD_KEYUP
  bool on_release = false;  // MOD_KEYUP: a second WM_HOTKEY when the key goes up
  UINT vk = 0;
};

class HotKeyTable {
 public:
  // False with `error` set when the key is taken or the id is in use.
  bool add(const HotKey& k, DWORD& error);
  bool remove(HWND hwnd, std::uint32_t tid, int id);
  // Takes the key away from whoever has it.
  bool remove_key(UINT modifiers, UINT vk);
  void remove_window(HWND hwnd);
  void remove_process(std::uint32_t pid);
  std::optional<HotKey> find(UINT modifiers, UINT vk) const;

 private:
  std::vector<HotKey> keys_;
};

}  // namespace kp::user
