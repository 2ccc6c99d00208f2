/*
 * Checks the header of a cabinet file and builds uncompressed cabinets in memory. Both sides use
 * the same little-endian layout: the offsets check_cabinet reads are the places where make_cabinet
 * puts its fields. Since later parts are located by offset, make_cabinet builds the entries and
 * data first and writes the header once their sizes are known.
 */
#include "rom/installer/cabinet.h"

namespace kp::rom {

namespace {

std::uint32_t u32(std::string_view b, std::size_t at) {
  // The caller must make sure that four bytes exist at this offset. Going through unsigned char
  // keeps bytes of 0x80 and above from being sign-extended into the higher bits.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

}  // namespace

CabinetCheck check_cabinet(std::string_view bytes, std::uint64_t file_size) {
  // The size test comes first, because the reads below do no bounds checks of their own.
  if (bytes.size() < kCabinetHeaderSize || bytes.substr(0, 4) != "MSCF") return CabinetCheck::NotCabinet;
  const std::uint32_t declared = u32(bytes, 8);
  const std::uint32_t files_offset = u32(bytes, 16);
  const int major = static_cast<unsigned char>(bytes[25]);
  const std::uint16_t folders = u16(bytes, 26);
  const std::uint16_t files = u16(bytes, 28);
  if (major != 1 || folders == 0 || files == 0 || declared < kCabinetHeaderSize || files_offset >= declared)
    return CabinetCheck::NotCabinet;
  // bytes may be just the start of the file, so the real length comes in separately. A declared
  // size of 1000 with a file of 900 is Truncated; extra bytes at the end are accepted.
  if (file_size < declared) return CabinetCheck::Truncated;
  return CabinetCheck::Ok;
}

std::string make_cabinet(std::span<const std::pair<std::string, std::string>> files) {
  // Header, one folder, the file entries, then the folder's data: every
  // file's bytes in a row, cut into blocks of 32 KiB (only the last block
  // of a folder may be shorter).
  constexpr std::size_t kBlock = 32768;
  std::string entries;
  std::string stream;
  for (const auto& [name, bytes] : files) {
    put32(entries, static_cast<std::uint32_t>(bytes.size()));
    // The file's offset in the unpacked folder, taken before its bytes are appended: files of 5
    // and 7 bytes get offsets 0 and 5.
    put32(entries, static_cast<std::uint32_t>(stream.size()));
    put16(entries, 0);       // folder 0
    put16(entries, 0x5A21);  // 2025-01-01
    put16(entries, 0);
    put16(entries, 0x20);    // archive
    entries += name;
    entries += '\0';
    stream += bytes;
  }
  std::string data;
  std::uint16_t blocks = 0;
  // 70000 bytes give three blocks of 32768, 32768 and 4464.
  for (std::size_t at = 0; at < stream.size(); at += kBlock) {
    const std::string_view chunk = std::string_view(stream).substr(at, kBlock);
    put32(data, 0);  // no checksum
    // Packed size, then unpacked size; they are equal because the data is stored.
    put16(data, static_cast<std::uint16_t>(chunk.size()));
    put16(data, static_cast<std::uint16_t>(chunk.size()));
    data += chunk;
    ++blocks;
  }
  // The 8 bytes are the single folder record: data offset, block count and compression type.
  const std::uint32_t files_at = kCabinetHeaderSize + 8;
  const std::uint32_t data_at = files_at + static_cast<std::uint32_t>(entries.size());
  std::string out = "MSCF";
  put32(out, 0);
  // Size of the whole cabinet, which check_cabinet reads back at offset 8.
  put32(out, data_at + static_cast<std::uint32_t>(data.size()));
  put32(out, 0);
  put32(out, files_at);
  put32(out, 0);
  // The minor version comes before the major one, so the major lands at offset 25.
  out += static_cast<char>(3);  // version 1.3
  out += static_cast<char>(1);
  put16(out, 1);
  put16(out, static_cast<std::uint16_t>(files.size()));
  put16(out, 0);  // flags
  put16(out, 0);  // set id
  put16(out, 0);  // cabinet number
  put32(out, data_at);
  put16(out, blocks);
  put16(out, 0);  // stored, not compressed
  return out + entries + data;
}

}  // namespace kp::rom
