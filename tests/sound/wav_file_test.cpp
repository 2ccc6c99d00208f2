/*
 * Checks the playing length that wav_length_ns reads from the bytes of a wave file. The helpers
 * build files chunk by chunk, so that a case can leave out, reorder or falsify a part; the table
 * pairs each file with its length in milliseconds, or with none when no length can be told.
 */
#include <gtest/gtest.h>

#include "sound/wav_file.h"

namespace {

using kp::sound::make_tone_wav;
using kp::sound::wav_length_ns;

// Lowest byte first, as RIFF stores its numbers.
std::string le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

std::string format_chunk(std::uint32_t byte_rate) {
  // The explicit length of 4 keeps the zero bytes, at which a plain literal would end. The sample
  // rate is half the byte rate, for two bytes a sample.
  std::string body = std::string("\x01\x00\x01\x00", 4) + le32(byte_rate / 2) + le32(byte_rate) +
                     std::string("\x02\x00\x10\x00", 4);
  return "fmt " + le32(16) + body;
}

// The RIFF size also counts the four letters of "WAVE", hence the 4.
std::string riff(const std::string& chunks) { return "RIFF" + le32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks; }

TEST(WavFileTest, LengthComesFromTheFormatAndDataChunks) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::int64_t> length_ms;
  };
  const std::string second(32000, '\0');
  // The length is data bytes divided by byte rate: 16000 at 32000 bytes/s give 500 ms. A chunk of
  // odd size is followed by a padding byte that its size leaves out, so 3 is followed by four
  // bytes. Where the data chunk claims 64000 bytes and 8000 are there, the 8000 count: 250 ms.
  const std::vector<Case> cases = {
      {"a generated tone", make_tone_wav(440, 250), 250},
      {"one second at 32000 bytes/s", riff(format_chunk(32000) + "data" + le32(32000) + second), 1000},
      {"a tag chunk of odd size first", riff("LIST" + le32(3) + "abc" + std::string(1, '\0') + format_chunk(32000) +
                                             "data" + le32(16000) + second.substr(0, 16000)),
       500},
      {"data cut short: what is there", riff(format_chunk(32000) + "data" + le32(64000) + second.substr(0, 8000)), 250},
      {"no data chunk", riff(format_chunk(32000)), std::nullopt},
      {"data before format", riff("data" + le32(4) + "abcd" + format_chunk(32000)), std::nullopt},
      {"zero byte rate", riff(format_chunk(0) + "data" + le32(4) + "abcd"), std::nullopt},
      {"not RIFF", "RIFX" + le32(4) + "WAVE", std::nullopt},
      {"too short", "RIFF", std::nullopt},
      {"text", "not a wave file at all", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = wav_length_ns(std::string_view(c.bytes));
    // Stops at a mismatch, so that below both values are present or neither is.
    ASSERT_EQ(got.has_value(), c.length_ms.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.length_ms * 1'000'000);
    }
  }
}

}  // namespace
