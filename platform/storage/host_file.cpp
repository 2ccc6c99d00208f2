/*
 * Translates between host file facts and device ones: stat results into HostStat, errno values
 * into device errors, and nanoseconds into ticks. Both stat calls go through from_stat, which
 * yields nothing for whatever is neither a regular file nor a folder. The functions share no
 * state, and the failing calls leave errno for the caller to map.
 */
#include "storage/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kp::storage {

namespace {

constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;  // 1970 in ticks since 1601

std::optional<HostStat> from_stat(const struct stat& st) {
  HostStat s;
  if (S_ISDIR(st.st_mode)) {
    s.directory = true;
  } else if (!S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return s;
}

}  // namespace

std::optional<HostStat> host_stat(const std::filesystem::path& path) {
  struct stat st {};
  // lstat does not follow a link, so a link is seen as itself and from_stat turns it down.
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return from_stat(st);
}

std::optional<HostStat> host_stat_fd(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return from_stat(st);
}

DWORD error_from_errno(int err) {
  switch (err) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_INVALID_NAME;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_WRITE_FAULT;
  }
}

// A false return may leave part of the data written; errno then tells why.
bool write_all(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void set_host_mtime(int fd, std::int64_t mtime_ns) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(mtime_ns / 1'000'000'000);
  times[1].tv_nsec = static_cast<long>(mtime_ns % 1'000'000'000);
  // Division truncates toward zero, but tv_nsec must not be negative. For -1 ns the parts are 0 s
  // and -1 ns, which become -1 s and 999,999,999 ns.
  if (times[1].tv_nsec < 0) {
    times[1].tv_nsec += 1'000'000'000;
    times[1].tv_sec -= 1;
  }
  ::futimens(fd, times);
}

// Anything below 100 ns is dropped: 1,000,000,050 ns adds 10,000,000 ticks to the epoch.
std::uint64_t ticks_from_host_ns(std::int64_t ns) {
  const std::int64_t ticks = kUnixEpochTicks + ns / 100;
  return ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks);
}

std::int64_t host_ns_from_ticks(std::uint64_t ticks) {
  return (static_cast<std::int64_t>(ticks) - kUnixEpochTicks) * 100;
}

}  // namespace kp::storage
