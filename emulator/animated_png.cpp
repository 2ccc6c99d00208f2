/*
 * Joins complete PNG images into one animated PNG, built in memory and written once every frame
 * has passed its checks. Each input is cut into chunks by parse; the first frame's IHDR serves the
 * whole animation, and IDAT data is copied still compressed, without decoding. put_chunk adds a
 * new length and checksum to whatever goes out.
 */
#include "animated_png.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace kp::emulator {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";

struct Chunk {
  std::string type;
  std::string data;
};

// PNG numbers are big-endian. The cast through unsigned char keeps bytes above 0x7F from being
// sign-extended. The caller makes sure that four bytes follow at.
std::uint32_t read_u32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

void put_u32(std::string& s, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}
void put_u16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v >> 8);
  s += static_cast<char>(v & 0xFF);
}

bool parse(const std::string& png, std::vector<Chunk>& chunks) {
  if (png.size() < 8 || png.compare(0, 8, kSignature, 8) != 0) return false;
  // Length, type and CRC take four bytes each, so an empty chunk is exactly 12 bytes. A shorter
  // tail ends the loop without an error, and the stored CRC is skipped, not compared.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = read_u32(png, at);
    if (at + 12 + length > png.size()) return false;
    chunks.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
    at += 12 + length;
  }
  return !chunks.empty() && chunks.front().type == "IHDR" && chunks.front().data.size() == 13;
}

// The CRC covers type and data but not the length field, hence the joined body.
void put_chunk(std::string& out, const std::string& type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  put_u32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

}  // namespace

bool write_animated_png(const std::vector<std::string>& frames, int delay_ms, const std::filesystem::path& file,
                        std::string& error) {
  if (frames.empty()) {
    error = "no frames";
    return false;
  }
  std::vector<std::vector<Chunk>> parsed(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!parse(frames[i], parsed[i])) {
      error = "frame " + std::to_string(i) + " is not a PNG";
      return false;
    }
    // All 13 header bytes are compared, so bit depth and colour type must match as well as width
    // and height: one IHDR has to describe every frame.
    if (parsed[i].front().data != parsed[0].front().data) {
      error = "frame " + std::to_string(i) + " differs in size from the first";
      return false;
    }
  }
  const std::string& header = parsed[0].front().data;
  std::string out(kSignature, 8);
  put_chunk(out, "IHDR", header);
  std::string control;
  put_u32(control, static_cast<std::uint32_t>(frames.size()));
  put_u32(control, 0);  // repeat for ever
  put_chunk(out, "acTL", control);
  // One counter numbers fcTL and fdAT chunks together. With three frames of one IDAT each, the
  // fcTLs get 0, 1 and 3 and the fdATs 2 and 4; the first frame's IDAT takes no number.
  std::uint32_t sequence = 0;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    std::string frame;
    put_u32(frame, sequence++);
    frame.append(header, 0, 8);  // width and height
    put_u32(frame, 0);           // x offset
    put_u32(frame, 0);           // y offset
    // The delay is a fraction of a second: 40 over 1000 shows the frame for 0.04 s.
    put_u16(frame, static_cast<std::uint16_t>(delay_ms));
    put_u16(frame, 1000);
    frame += '\0';  // dispose: none
    frame += '\0';  // blend: source
    put_chunk(out, "fcTL", frame);
    for (const Chunk& c : parsed[i]) {
      if (c.type != "IDAT") continue;
      // The first frame stays in plain IDAT chunks, so a viewer that knows nothing of animation
      // still shows it as a still image.
      if (i == 0) {
        put_chunk(out, "IDAT", c.data);
      } else {
        std::string data;
        put_u32(data, sequence++);
        put_chunk(out, "fdAT", data + c.data);
      }
    }
  }
  put_chunk(out, "IEND", "");
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!stream) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace kp::emulator
