// The input panel's keyboard: five rows of keys in a 240 x 80 panel, what a
// tap on a point means, and what each key types with Shift and Caps.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ce/types.h"

namespace kp::pocketpc {

struct Key {
  enum class Kind { Char, Special, Shift, Caps, Control };
  Kind kind = Kind::Char;
  char16_t normal = 0;   // Char: what it types
  char16_t shifted = 0;  // Char: with Shift (letters follow Caps too)
  UINT vk = 0;           // Special: the key it presses
  std::u16string label;  // Special and modifiers
  RECT rect{};           // within the panel
};

class KeyboardLayout {
 public:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 80;
  static constexpr int kRowHeight = 16;

  KeyboardLayout();

  const std::vector<Key>& keys() const { return keys_; }
  // The key under a point of the panel, or null.
  const Key* key_at(POINT p) const;
  const Key* find_char(char16_t c) const;
  const Key* find_special(UINT vk) const;

  // What a Char key types with the modifiers as they are.
  static char16_t typed(const Key& key, bool shift, bool caps);

 private:
  void row(int y, std::initializer_list<Key> keys, std::initializer_list<int> widths);
  std::vector<Key> keys_;
};

}  // namespace kp::pocketpc
