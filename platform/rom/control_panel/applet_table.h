// The applets of the ROM's control-panel library "cplmain.cpl": their
// numbers, names, descriptions, icons and pages. The numbers are those of
// the device family the shell was built for (Power 3, Screen 7, Clock 16,
// Connections 17), so the library holds eighteen applets.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace kp::rom {

struct Applet {
  std::u16string_view name;               // "Power"
  std::u16string_view info;               // one line for the list
  std::string_view icon;                  // a painted icon's name
  std::span<const std::u16string_view> pages;  // at least one
};

std::span<const Applet> cplmain_applets();

// The applet with that number, or null.
const Applet* cplmain_applet(long number);

// The page a host asked for: its number when the applet has it, else the
// first page (hosts pass the page numbers of other devices too).
std::size_t applet_page(const Applet& applet, long page);

}  // namespace kp::rom
