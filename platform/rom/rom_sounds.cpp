#include "rom/rom_sounds.h"

#include "base/text.h"
#include "sound/wav_file.h"

namespace kp::rom {

namespace {

struct Tone {
  std::u16string_view name;
  double frequency_hz;
  std::uint32_t duration_ms;
};

// A session beginning rises, an interruption is low, the end is short.
constexpr Tone kTones[] = {
    {u"Network Begin.wav", 880, 300},
    {u"Network Interrupt.wav", 330, 450},
    {u"Network End.wav", 660, 200},
};

}  // namespace

std::string rom_sound(std::u16string_view file_name) {
  for (const Tone& t : kTones)
    if (text::equal_nocase(t.name, file_name)) return sound::make_tone_wav(t.frequency_hz, t.duration_ms);
  return {};
}

}  // namespace kp::rom
