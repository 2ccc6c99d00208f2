// What the ROM gives the boot sequence: the standard shell it starts first.
#pragma once

#include <string>

namespace kp::power {

struct BootPrograms {
  std::u16string shell = u"\\Windows\\shell32.exe";
};

}  // namespace kp::power
