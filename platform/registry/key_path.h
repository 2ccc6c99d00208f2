// Names of the predefined keys and the rules for key paths.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"

namespace kp::registry {

// HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, in
// the order of their handle values.
inline constexpr std::size_t kRootCount = 4;
std::u16string_view root_name(std::size_t root);
std::optional<std::size_t> root_of(HKEY predefined);
HKEY predefined_key(std::size_t root);

// The longest key name the device takes.
inline constexpr std::size_t kMaxKeyName = 255;

// A key written out as text: "HKLM\Comm", "HKEY_LOCAL_MACHINE\Comm", "HKCR".
struct KeyPath {
  std::size_t root = 0;
  std::u16string sub;  // below the root, possibly empty
};
std::optional<KeyPath> parse_key_path(std::u16string_view text);
std::u16string format_key_path(std::size_t root, std::u16string_view sub);

// Splits a sub-key path into its names; one trailing backslash is allowed.
// Empty, over-long or unprintable names make it invalid.
std::optional<std::vector<std::u16string_view>> split_sub_key(std::u16string_view path);
bool valid_key_name(std::u16string_view name);

}  // namespace kp::registry
