/*
 * Models sound output as records on the device clock. play resolves a name to a file, ends the
 * current sound and appends a record; whether that sound still plays is worked out from its start
 * and length whenever someone asks. While current_ is set, the last record of history_ is the
 * current sound, and stopping it wakes the threads blocked in a synchronous play.
 */
#include "sound/sound.h"

#include <array>

#include "base/text.h"
#include "ce/sound.h"
#include "kernel/kernel.h"
#include "sound/wav_file.h"

namespace kp::sound {

Sound::Sound(kernel::Kernel& kernel) : kernel_(kernel) {
  // A program's sound ends with the program, as its output device closes.
  kernel_.add_exit_hook([alive = alive_](kernel::Process& p) {
    // The hook holds its own share of alive_, whose pointer the destructor clears, so a process
    // that ends later finds null and not a dead object.
    if (*alive) (*alive)->process_ended(p);
  });
  kernel_.provide<Sound>(this);
}

Sound::~Sound() {
  *alive_ = nullptr;
  if (kernel_.find_service<Sound>() == this) kernel_.provide<Sound>(nullptr);
}

BOOL Sound::play(const char16_t* name, DWORD flags) {
  if (!name || (flags & SND_PURGE)) {
    stop_current();
    return TRUE;
  }
  if ((flags & SND_MEMORY) == SND_MEMORY) {
    kernel::set_last_error(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // Looping without returning would never give the caller back.
  if ((flags & SND_LOOP) && !(flags & SND_ASYNC)) {
    kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Tested before anything is stopped, so a refused call leaves the current sound playing.
  if ((flags & SND_NOSTOP) && plays_now()) return FALSE;

  // The device has no sound aliases: every name is a file.
  const auto path = device_path_of(text::view(name));
  std::optional<kernel::ExecutableStore::Found> found;
  const bool alias_only = (flags & SND_ALIAS) && !(flags & SND_FILENAME);
  if (!path.empty() && !alias_only && kernel_.store())
    found = kernel_.store()->find_file(path);
  // Comes before the check of the lookup, so a name that is not found still silences the current
  // sound.
  stop_current();
  if (!found) {
    kernel::set_last_error(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }

  kernel::Process* p = kernel::current_process();
  SoundRecord r;
  r.file = found->device_path;
  r.looping = (flags & SND_LOOP) != 0;
  r.start_ns = kernel_.now_ns();
  r.length_ns = wav_length_ns(found->host);
  r.process_id = p ? p->id() : 0;
  history_.push_back(std::move(r));
  if (history_.size() > kHistoryLimit) history_.pop_front();
  current_ = true;
  // The number identifies this play, letting the waiter notice that another sound has taken its
  // place.
  const std::uint64_t play = ++plays_;
  if (!(flags & SND_ASYNC)) wait_until_done(play);
  return TRUE;
}

void Sound::stop() { stop_current(); }

std::optional<SoundRecord> Sound::playing() const {
  if (!plays_now()) return std::nullopt;
  return history_.back();
}

std::vector<SoundRecord> Sound::history() const {
  std::vector<SoundRecord> out;
  out.reserve(history_.size());
  for (const auto& r : history_) out.push_back(as_of_now(r));
  return out;
}

std::u16string Sound::device_path_of(std::u16string_view name) {
  if (name.empty()) return {};
  if (name.find(u'\\') == std::u16string_view::npos) {
    std::u16string path = u"\\Windows\\" + std::u16string(name);
    // The extension is added to bare names alone: "Alarm" becomes "\Windows\Alarm.wav", while
    // "kvo\x" becomes "\kvo\x".
    if (name.find(u'.') == std::u16string_view::npos) path += u".wav";
    return path;
  }
  // The device has no current folder: a relative path starts at the root.
  if (name.front() != u'\\') return u"\\" + std::u16string(name);
  return std::u16string(name);
}

SoundRecord Sound::as_of_now(const SoundRecord& r) const {
  SoundRecord out = r;
  if (!out.stop_ns && !out.looping) {
    // With start 1000 and length 500, a query at 1600 reports a stop at 1500, the natural end and
    // not the time of asking.
    const std::int64_t end = out.start_ns + out.length_ns.value_or(0);
    if (end <= kernel_.now_ns()) out.stop_ns = end;
  }
  return out;
}

bool Sound::plays_now() const { return current_ && !as_of_now(history_.back()).stop_ns; }

void Sound::stop_current() {
  if (!current_) return;
  SoundRecord& r = history_.back();
  // Settles a natural end first, so a sound that ran out earlier is not stamped with the current
  // time.
  r = as_of_now(r);
  if (!r.stop_ns) r.stop_ns = kernel_.now_ns();
  current_ = false;
  changed_.wake_waiters();
}

void Sound::wait_until_done(std::uint64_t play) {
  kernel::Thread* self = kernel::current_thread();
  // From outside the device nobody can be blocked: the call returns at once.
  if (!self) return;
  const std::array<kernel::Waitable*, 1> on{&changed_};
  for (;;) {
    if (plays_ != play || !plays_now()) return;
    const SoundRecord& r = history_.back();
    // The end of the sound is the deadline; stop_current can wake the thread sooner, and the loop
    // then checks again.
    const kernel::WaitResult w = kernel_.scheduler().block(*self, on, r.start_ns + r.length_ns.value_or(0));
    kernel_.unwind_if_terminated(w);
    if (w == kernel::WaitResult::Terminated) return;
  }
}

void Sound::process_ended(kernel::Process& p) {
  if (current_ && history_.back().process_id == p.id()) stop_current();
}

}  // namespace kp::sound
