// Calendar conversions between SYSTEMTIME and FILETIME (100 ns since 1601).
#pragma once

#include <cstdint>
#include <optional>

#include "ce/types.h"

namespace kp::kernel {

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

std::optional<std::uint64_t> to_ticks(const SYSTEMTIME& st);
std::optional<SYSTEMTIME> from_ticks(std::uint64_t ticks);

inline std::uint64_t ticks_of(const FILETIME& ft) {
  return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME filetime_of(std::uint64_t ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Ticks of a Unix time in seconds, and back.
std::uint64_t ticks_from_unix(std::int64_t seconds, std::int64_t nanoseconds = 0);
std::int64_t unix_from_ticks(std::uint64_t ticks);

}  // namespace kp::kernel
