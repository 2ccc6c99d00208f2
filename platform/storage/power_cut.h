// A power cut at a chosen durable write. Told to lose power after its N-th
// write, the storage lets that write through and refuses every one after it,
// so the image holds exactly what a flash file system would have kept when
// the battery went at that moment; a device booted again from the image then
// meets what the cut left. Every write operation of the device (a file
// created, written, truncated, renamed, copied or deleted, a folder made or
// removed, attributes, the registry's file) counts as one.
#pragma once

#include <cstdint>
#include <optional>

namespace kp::storage {

class PowerCut {
 public:
  // Power goes after `writes` more writes; nullopt keeps it on.
  void lose_power_after(std::optional<std::uint64_t> writes) {
    limit_ = writes ? std::optional<std::uint64_t>(writes_ + *writes) : std::nullopt;
    lost_ = false;
  }
  // Asked before every durable change: false once the power is gone.
  bool take_write() {
    if (lost_) return false;
    if (limit_ && writes_ >= *limit_) {
      lost_ = true;
      return false;
    }
    ++writes_;
    return true;
  }
  // True once a write was refused: from then on nothing reaches the image.
  bool lost() const { return lost_; }
  // Writes made since the storage started.
  std::uint64_t writes() const { return writes_; }

 private:
  std::uint64_t writes_ = 0;
  std::optional<std::uint64_t> limit_;
  bool lost_ = false;
};

}  // namespace kp::storage
