// A device boots its own programs (the system process and the standard
// shell); tests of what they started themselves look past those.
#pragma once

#include <nlohmann/json.hpp>

namespace kp::emulator {

inline bool is_boot_program(const nlohmann::json& entry) {
  const auto module = entry.value("module", std::string());
  return module == "\\Windows\\gwes.exe" || module == "\\Windows\\shell32.exe";
}

// The entries of a `ps --json` or `windows --json` answer that are not the boot's.
inline nlohmann::json without_boot(const nlohmann::json& list) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& e : list)
    if (!is_boot_program(e)) out.push_back(e);
  return out;
}

}  // namespace kp::emulator
