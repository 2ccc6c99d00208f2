// A device path taken apart: absolute, backslash-separated components,
// checked against the names the device refuses. Nothing that parses here can
// name anything outside the device's image.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"

namespace kp::storage {

class DevicePath {
 public:
  enum class Wildcards { Refused, InLastComponent };

  // ERROR_INVALID_NAME for refused characters, "." or ".." components, host
  // separators and over-long paths; ERROR_PATH_NOT_FOUND for an empty path.
  // A path without a leading backslash counts from the root, as the device
  // has no current folder.
  static std::optional<DevicePath> parse(std::u16string_view text, DWORD& error,
                                         Wildcards wildcards = Wildcards::Refused);

  // Whether a host file name can stand for a device name, and which.
  static std::optional<std::u16string> name_from_host(std::string_view host_name);
  static bool valid_name(std::u16string_view name, bool allow_wildcards = false);

  const std::vector<std::u16string>& components() const { return components_; }
  bool is_root() const { return components_.empty(); }
  // The path ended with a backslash ("\kvo\update\").
  bool trailing_separator() const { return trailing_separator_; }
  const std::u16string& leaf() const;
  bool leaf_has_wildcards() const;

 private:
  std::vector<std::u16string> components_;
  bool trailing_separator_ = false;
};

// "\a\b" + "c" without doubling the separator.
std::u16string join_device_path(std::u16string_view folder, std::u16string_view name);

}  // namespace kp::storage
