// Clocks, calendar conversions, the version the device reports and its
// random source.
#include "ce/kernel.h"
#include "base/text.h"
#include "kernel/kernel.h"
#include "kernel/time_convert.h"

using namespace kp::kernel;

namespace {
// Local time is UTC plus this value. An offset of 120 minutes gives 7200 seconds' worth of ticks,
// and the signed type lets offsets west of UTC be negative.
std::int64_t offset_ticks(const Kernel& k) {
  return static_cast<std::int64_t>(k.utc_offset_minutes()) * 60 * kTicksPerSecond;
}

// Leaves the output untouched when the ticks have no calendar form.
bool fill(SYSTEMTIME* out, std::uint64_t ticks) {
  auto st = from_ticks(ticks);
  if (!st) return false;
  *out = *st;
  return true;
}
}  // namespace

DWORD GetTickCount() {
  // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days. Programs must
  // compare two readings by unsigned subtraction.
  return static_cast<DWORD>(static_cast<std::uint64_t>(current_kernel().now_ns() / 1'000'000));
}

void GetSystemTime(SYSTEMTIME* lpSystemTime) {
  if (lpSystemTime) fill(lpSystemTime, current_kernel().wall_ticks());
}

BOOL SetSystemTime(const SYSTEMTIME* lpSystemTime) {
  // A null pointer and a date that to_ticks rejects both end up as an empty value and share one
  // error path.
  auto ticks = lpSystemTime ? to_ticks(*lpSystemTime) : std::nullopt;
  if (!ticks) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only the wall clock moves. GetTickCount and the deadlines of running waits are based on now_ns
  // and do not change.
  current_kernel().set_wall_ticks(*ticks);
  return TRUE;
}

void GetLocalTime(SYSTEMTIME* lpSystemTime) {
  Kernel& k = current_kernel();
  if (lpSystemTime) fill(lpSystemTime, static_cast<std::uint64_t>(static_cast<std::int64_t>(k.wall_ticks()) + offset_ticks(k)));
}

BOOL SetLocalTime(const SYSTEMTIME* lpSystemTime) {
  Kernel& k = current_kernel();
  auto ticks = lpSystemTime ? to_ticks(*lpSystemTime) : std::nullopt;
  if (!ticks) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The reverse of GetLocalTime: with an offset of 120 minutes, a local 14:00 is stored as 12:00
  // UTC.
  k.set_wall_ticks(static_cast<std::uint64_t>(static_cast<std::int64_t>(*ticks) - offset_ticks(k)));
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime) {
  auto ticks = lpSystemTime ? to_ticks(*lpSystemTime) : std::nullopt;
  if (!ticks || !lpFileTime) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpFileTime = filetime_of(*ticks);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, SYSTEMTIME* lpSystemTime) {
  // The conversion stands last so that both pointers are known to be set before they are used.
  if (!lpFileTime || !lpSystemTime || !fill(lpSystemTime, ticks_of(*lpFileTime))) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

// Applies the device's present offset whatever the date in the file time. LocalFileTimeToFileTime
// subtracts the same offset, so the two undo each other as long as it stays the same.
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, FILETIME* lpLocalFileTime) {
  if (!lpFileTime || !lpLocalFileTime) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpLocalFileTime = filetime_of(static_cast<std::uint64_t>(static_cast<std::int64_t>(ticks_of(*lpFileTime)) +
                                                            offset_ticks(current_kernel())));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, FILETIME* lpFileTime) {
  if (!lpFileTime || !lpLocalFileTime) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpFileTime = filetime_of(static_cast<std::uint64_t>(static_cast<std::int64_t>(ticks_of(*lpLocalFileTime)) -
                                                       offset_ticks(current_kernel())));
  return TRUE;
}

// Both pointers must be valid. The comparison is made on whole tick counts, not on the halves of
// the structure.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const auto x = ticks_of(*a), y = ticks_of(*b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info) {
  if (info) {
    *info = TIME_ZONE_INFORMATION{};
    // Bias is what must be added to local time to get UTC, hence the sign: an offset of 120 gives
    // -120.
    info->Bias = -current_kernel().utc_offset_minutes();
  }
  return TIME_ZONE_ID_UNKNOWN;
}

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  // The caller must fill in the size field before the call. Two sizes are accepted: the device's
  // own and that of the host's structure.
  if (!info || (info->dwOSVersionInfoSize != OSVERSIONINFO_DEVICE_SIZE &&
                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW))) {
    set_last_error(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const auto& v = current_kernel().version();
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformId = VER_PLATFORM_WIN32_CE;
  info->szCSDVersion[0] = 0;
  return TRUE;
}

BOOL CeGenRandom(DWORD dwLen, LPBYTE pbBuffer) {
  // A null buffer is allowed when no bytes are asked for.
  if (!pbBuffer && dwLen) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  current_kernel().random_bytes(pbBuffer, dwLen);
  return TRUE;
}
