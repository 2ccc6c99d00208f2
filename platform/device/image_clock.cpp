#include "device/image_clock.h"

#include <chrono>
#include <fstream>

#include "kernel/time_convert.h"

namespace kp {

std::uint64_t ImageClock::host_ticks() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(now);
  return kernel::ticks_from_unix(s.count(), std::chrono::duration_cast<std::chrono::nanoseconds>(now - s).count());
}

std::optional<ImageClock::Saved> ImageClock::load() const {
  std::ifstream in(file_);
  Saved s;
  if (!(in >> s.device_ticks >> s.host_ticks) || s.device_ticks == 0) return std::nullopt;
  return s;
}

std::uint64_t ImageClock::start_ticks(kernel::TimeMode mode, std::uint64_t requested) const {
  if (requested != 0) return requested;
  const bool live = mode == kernel::TimeMode::Live;
  const auto saved = load();
  if (!saved) return live ? host_ticks() : kFreshImageTicks;
  if (!live) return saved->device_ticks;
  const std::uint64_t host = host_ticks();
  // The clock ran on while the device was stopped; a host clock set back
  // does not set it back.
  return saved->device_ticks + (host > saved->host_ticks ? host - saved->host_ticks : 0);
}

bool ImageClock::save(std::uint64_t device_ticks) const {
  // Written beside and renamed over, so that a stop cut short keeps the old clock.
  const auto temp = std::filesystem::path(file_).concat(".new");
  {
    std::ofstream out(temp, std::ios::trunc);
    out << device_ticks << ' ' << host_ticks() << '\n';
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file_, ec);
  return !ec;
}

}  // namespace kp
