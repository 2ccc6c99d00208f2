// What the start menu offers: the shortcuts in \Windows\Start Menu, then
// those in its Programs folder, each group by name; an item's name is its
// shortcut's file name without ".lnk".
#pragma once

#include <string>
#include <vector>

namespace kp::rom {

struct StartMenuItem {
  std::u16string name;
  std::u16string target;
  std::u16string arguments;
  bool in_programs = false;  // from the Programs folder
};

inline constexpr std::u16string_view kStartMenuFolder = u"\\Windows\\Start Menu";

// Reads the two folders through the device's files; unreadable shortcuts
// are left out.
std::vector<StartMenuItem> read_start_menu();

}  // namespace kp::rom
