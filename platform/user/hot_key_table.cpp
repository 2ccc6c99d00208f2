/*
 * Holds the registered hot keys in a plain list that is searched in order. Adding refuses both a
 * repeated id and a taken key combination, so a lookup by modifiers and key has at most one match.
 */
#include "user/hot_key_table.h"

#include <algorithm>

namespace kp::user {

bool HotKeyTable::add(const HotKey& k, DWORD& error) {
  for (auto& e : keys_) {
    // An id needs to be unique only within its window and thread; the key combination below must
    // be unique across the device.
    if (e.hwnd == k.hwnd && e.tid == k.tid && e.id == k.id) {
      error = ERROR_HOTKEY_ALREADY_REGISTERED;
      return false;
    }
    if (e.modifiers == k.modifiers && e.vk == k.vk) {
      error = ERROR_HOTKEY_ALREADY_REGISTERED;
      return false;
    }
  }
  keys_.push_back(k);
  return true;
}

bool HotKeyTable::remove(HWND hwnd, std::uint32_t tid, int id) {
  auto it = std::find_if(keys_.begin(), keys_.end(), [&](const HotKey& e) {
    // For a window's hot key the handle and id suffice. The thread counts only when the handle is
    // null.
    return e.hwnd == hwnd && e.id == id && (hwnd != nullptr || e.tid == tid);
  });
  if (it == keys_.end()) return false;
  keys_.erase(it);
  return true;
}

bool HotKeyTable::remove_key(UINT modifiers, UINT vk) {
  return std::erase_if(keys_, [&](const HotKey& e) { return e.modifiers == modifiers && e.vk == vk; }) > 0;
}

void HotKeyTable::remove_window(HWND hwnd) {
  // A null handle marks thread hot keys, which must not all vanish here.
  std::erase_if(keys_, [&](const HotKey& e) { return e.hwnd == hwnd && hwnd != nullptr; });
}

void HotKeyTable::remove_process(std::uint32_t pid) {
  std::erase_if(keys_, [&](const HotKey& e) { return e.pid == pid; });
}

std::optional<HotKey> HotKeyTable::find(UINT modifiers, UINT vk) const {
  for (auto& e : keys_)
    if (e.modifiers == modifiers && e.vk == vk) return e;
  return std::nullopt;
}

}  // namespace kp::user
