/*
 * Works out how long a WAV file plays and builds sine tones in the same format. Both wav_length_ns
 * overloads feed one chunk walker; the one for files loads just the start of the file and passes
 * the true size along, so the samples need not be in memory.
 */
#include "sound/wav_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace kp::sound {

namespace {

// The bytes go through uint8_t because a signed char of 0x80 or more would spread its sign over
// the higher bytes. The caller makes sure that four bytes exist at `at`.
std::uint32_t le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8) |
         (static_cast<std::uint8_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24);
}

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Reads the header region: the chunks before the samples are small, but a
// tag chunk may come first, so allow for some.
constexpr std::size_t kHeaderLimit = 1 << 20;

// `b` is the start of a file of `file_size` bytes.
std::optional<std::int64_t> length_from_header(std::string_view b, std::uint64_t file_size) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
  std::uint32_t byte_rate = 0;
  bool have_format = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const auto id = b.substr(at, 4);
    const std::uint32_t size = le32(b, at + 4);
    const std::size_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16 || body + 16 > b.size()) return std::nullopt;
      // The average bytes per second stand 8 bytes into the format chunk, which is why 16 bytes of
      // it must be present.
      byte_rate = le32(b, body + 8);
      have_format = true;
    } else if (id == "data") {
      // The format chunk must come before the samples, and a zero rate would divide by zero below.
      if (!have_format || byte_rate == 0) return std::nullopt;
      // A header that claims more samples than the file holds plays what is there.
      const std::uint64_t available = file_size > body ? file_size - body : 0;
      const std::uint64_t bytes = std::min<std::uint64_t>(size, available);
      // 32000 bytes at 32000 bytes per second give 1000000000 ns. Multiplying first keeps the
      // fraction, and a 32-bit byte count times a billion still fits in 64 bits.
      return static_cast<std::int64_t>(bytes * 1'000'000'000ull / byte_rate);
    }
    // Chunks are padded to an even length: a chunk at 12 with size 5 has its body at 20, and the
    // next one starts at 26.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> wav_length_ns(std::string_view bytes) { return length_from_header(bytes, bytes.size()); }

std::optional<std::int64_t> wav_length_ns(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kHeaderLimit)), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Drops the zero filling after a short read, so the parser sees only bytes that came from the
  // file.
  head.resize(static_cast<std::size_t>(in.gcount()));
  return length_from_header(head, size);
}

std::string make_tone_wav(double frequency_hz, std::uint32_t duration_ms, std::uint32_t sample_rate) {
  const auto samples = static_cast<std::uint32_t>(static_cast<std::uint64_t>(sample_rate) * duration_ms / 1000);
  const std::uint32_t data_bytes = samples * 2;
  std::string out;
  out.reserve(44 + data_bytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8 gives 36.
  put32(out, 36 + data_bytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, sample_rate);
  put32(out, sample_rate * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, data_bytes);
  // The fade lasts 10 ms or an eighth of the tone, whichever is shorter: 4000 samples at 16000 Hz
  // give min(500, 160) = 160. The floor of 1 avoids dividing by zero in very short tones.
  const std::uint32_t fade = std::max<std::uint32_t>(1, std::min(samples / 8, sample_rate / 100));
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double envelope = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(samples - i) / fade});
    const double s = std::sin(2 * std::numbers::pi * frequency_hz * i / sample_rate) * envelope * 0.6;
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767))));
  }
  return out;
}

}  // namespace kp::sound
