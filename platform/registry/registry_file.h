// The registry's file in the device image: UTF-8 text, one [section] per key
// with its values below it, so a person can read and edit it.
//
//   [HKEY_LOCAL_MACHINE\Comm]
//   !written=133000000000000000
//   "BootCount"=dword:00000001
//   @="default value"
//   "Blob"=hex:01,02,ff
//   "Other"=hex(7):61,00,00,00
//
// Strings that are not one NUL-terminated text, and any other type or size,
// are kept byte for byte as hex(type).
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "registry/key.h"
#include "registry/key_path.h"

namespace kp::registry {

using Roots = std::array<std::shared_ptr<Key>, kRootCount>;

class RegistryFile {
 public:
  // A file that does not follow the format; the message names the line.
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  static std::string serialize(const Roots& roots);
  // Fills `roots` (which must exist) from the text; throws Error.
  static void parse(std::string_view text, Roots& roots, const std::string& source_name);

  // Replaces `file` so that a crash at any moment leaves either the old or
  // the new content: temporary file, fsync, rename, fsync of the folder.
  static std::error_code write_atomically(const std::filesystem::path& file, const std::string& content);
  static std::filesystem::path temporary_of(const std::filesystem::path& file);
};

}  // namespace kp::registry
