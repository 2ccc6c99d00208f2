// The device's file name patterns: `*` is any run of characters, `?` one
// character, case does not count, and a trailing ".*" also matches a name
// without an extension, so "*.*" matches every name.
#pragma once

#include <string>
#include <string_view>

namespace kp::storage {

class Wildcard {
 public:
  explicit Wildcard(std::u16string_view pattern);

  // `folded_name` is the name after text::folded.
  bool matches_folded(std::u16string_view folded_name) const;
  bool matches(std::u16string_view name) const;
  // The folded characters before the first wildcard: every match starts
  // with them, which lets a sorted folder skip to its candidates.
  const std::u16string& folded_prefix() const { return prefix_; }

 private:
  static bool match(std::u16string_view p, std::u16string_view n);

  std::u16string pattern_;  // folded
  std::u16string prefix_;
};

}  // namespace kp::storage
