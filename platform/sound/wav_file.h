// What the sound device needs of a WAV file: how long it plays. And real
// tones for the device's own sounds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kp::sound {

// The playing time of a RIFF/WAVE file, from its "fmt " and "data" chunks;
// null when the file is not a WAV file the device can play.
std::optional<std::int64_t> wav_length_ns(const std::filesystem::path& file);
std::optional<std::int64_t> wav_length_ns(std::string_view bytes);

// A 16-bit mono PCM sine tone, faded in and out so it does not click.
std::string make_tone_wav(double frequency_hz, std::uint32_t duration_ms, std::uint32_t sample_rate = 16000);

}  // namespace kp::sound
