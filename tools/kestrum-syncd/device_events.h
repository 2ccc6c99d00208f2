// The shell's event log as the server reads it back: which session events
// the device logged after a given point.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace syncd {

// Session events of the shell's log.
inline constexpr int kEventSessionBegin = 33;
inline constexpr int kEventSessionInterrupt = 34;
inline constexpr int kEventSessionEnd = 35;

// The codes of the complete lines of `log` that begin at or after byte
// `from`, in order. A line is five quoted fields; the code is the second.
std::vector<int> EventCodesAfter(std::string_view log, std::size_t from);

}  // namespace syncd
