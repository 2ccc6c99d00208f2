// The files a cabinet holds, unpacked with libarchive (stored, MSZIP, LZX
// and Quantum folders alike), under the relative names the cabinet gives
// them. A name that would leave the package's folder (absolute, or with a
// ".." component) makes the whole cabinet unusable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kp::rom {

struct PackageFile {
  std::u16string name;  // relative, with backslashes
  std::string bytes;
};

std::optional<std::vector<PackageFile>> unpack_cabinet(std::string_view cabinet);

}  // namespace kp::rom
