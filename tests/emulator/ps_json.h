// Reading `ps --json` and `windows --json` answers in tests: the device runs
// processes of its own (the system process, the shell), so tests look for
// theirs by module or title.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace kp::emulator::testing {

inline std::optional<unsigned> pid_of(const std::string& ps_json, const std::string& module) {
  for (const auto& p : nlohmann::json::parse(ps_json))
    if (p["module"] == module) return p["pid"].get<unsigned>();
  return std::nullopt;
}

inline std::optional<nlohmann::json> window_titled(const std::string& windows_json, const std::string& title) {
  for (const auto& w : nlohmann::json::parse(windows_json))
    if (w["title"] == title) return w;
  return std::nullopt;
}

}  // namespace kp::emulator::testing
