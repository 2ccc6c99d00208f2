// The device's clock belongs to its image, as a handheld's clock belongs to
// the handheld: it is kept in the image when the device stops and goes on
// from there at the next start. A simulated device goes on exactly where it
// stopped, so that the same steps on the same image give the same times; a
// live one has gone on running while it was stopped, as a real clock does.
// A fresh image starts at a fixed date (simulated) or the host's time (live).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "kernel/scheduler.h"

namespace kp {

class ImageClock {
 public:
  // 2026-01-01 00:00:00 UTC, in FILETIME ticks.
  static constexpr std::uint64_t kFreshImageTicks = 134'116'992'000'000'000ull;

  explicit ImageClock(std::filesystem::path image) : file_(std::move(image) / "clock") {}

  // The clock at the start: `requested` when not 0, else the image's.
  std::uint64_t start_ticks(kernel::TimeMode mode, std::uint64_t requested) const;
  // Keeps the device's clock in the image; false when it cannot be written.
  bool save(std::uint64_t device_ticks) const;

  static std::uint64_t host_ticks();

 private:
  struct Saved {
    std::uint64_t device_ticks = 0;
    std::uint64_t host_ticks = 0;  // the host's clock when it was kept
  };
  std::optional<Saved> load() const;

  std::filesystem::path file_;
};

}  // namespace kp
