// Small POSIX helpers for the host side of the image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "ce/types.h"

namespace kp::storage {

struct HostStat {
  bool directory = false;
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
};

// Regular files and folders only: links and devices are not part of the image.
std::optional<HostStat> host_stat(const std::filesystem::path& path);
std::optional<HostStat> host_stat_fd(int fd);
// The device error for an errno of a host call.
DWORD error_from_errno(int err);
// Writes all of `size` bytes, retrying short writes.
bool write_all(int fd, const void* data, std::size_t size);
// Sets the host file's modification time (nanoseconds since 1970).
void set_host_mtime(int fd, std::int64_t mtime_ns);

// Device ticks (100 ns since 1601, UTC) and host nanoseconds since 1970.
std::uint64_t ticks_from_host_ns(std::int64_t ns);
std::int64_t host_ns_from_ticks(std::uint64_t ticks);

}  // namespace kp::storage
