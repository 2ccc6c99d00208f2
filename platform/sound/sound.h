// The device's sound output: one sound plays at a time; a new one replaces
// it. The device remembers what plays and what played, in device time, for
// the tests, the console and the viewer.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ce/types.h"
#include "kernel/waitable.h"

namespace kp::kernel {
class Kernel;
class Process;
}  // namespace kp::kernel

namespace kp::sound {

struct SoundRecord {
  std::u16string file;  // the device path, as stored
  bool looping = false;
  std::int64_t start_ns = 0;
  std::optional<std::int64_t> stop_ns;    // unset while it plays
  std::optional<std::int64_t> length_ns;  // unset when the file is no WAV the device can time
  std::uint32_t process_id = 0;           // who played it; 0 from outside the device
};

// Destroyed before its kernel, after the device's processes have ended.
class Sound {
 public:
  explicit Sound(kernel::Kernel& kernel);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // PlaySoundW without the module: a null name stops the sound.
  BOOL play(const char16_t* name, DWORD flags);
  void stop();

  // What plays now, if anything.
  std::optional<SoundRecord> playing() const;
  // Oldest first, the playing sound last; at most kHistoryLimit entries.
  std::vector<SoundRecord> history() const;
  static constexpr std::size_t kHistoryLimit = 1000;

  // "Alarm" -> "\Windows\Alarm.wav"; "kvo\x.wav" -> "\kvo\x.wav".
  static std::u16string device_path_of(std::u16string_view name);

 private:
  // The record as of now: a sound that is not looping stops by itself at
  // the end of its length (at once when its length is unknown).
  SoundRecord as_of_now(const SoundRecord& r) const;
  bool plays_now() const;
  void stop_current();
  void wait_until_done(std::uint64_t play);
  void process_ended(kernel::Process& p);

  kernel::Kernel& kernel_;
  std::deque<SoundRecord> history_;
  bool current_ = false;    // the last record is the sound last started and not stopped
  std::uint64_t plays_ = 0;  // sounds started so far
  kernel::Waitable changed_;
  std::shared_ptr<Sound*> alive_ = std::make_shared<Sound*>(this);
};

}  // namespace kp::sound
