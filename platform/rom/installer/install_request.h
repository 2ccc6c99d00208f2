// The package installer's command line: the CAB's path, quoted or not,
// with the installer's options before it ("/noui", "/silent",
// "/noaskdest", "/delete N").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kp::rom {

struct InstallRequest {
  std::u16string cab_path;
  bool quiet = false;  // /noui or /silent: no message on failure
  // The installer removes the CAB once its package is installed, unless
  // told "/delete 0".
  bool delete_cab = true;

  // Null when no path is given.
  static std::optional<InstallRequest> parse(std::u16string_view command_line);
};

// The name a package is recorded under in HKLM\Software\Apps: the CAB's
// file name up to its first "." ("Reader" for \Temp\Reader.v2.CAB), which
// is also how the shell's update installer looks it up.
std::u16string package_name(std::u16string_view cab_path);

}  // namespace kp::rom
