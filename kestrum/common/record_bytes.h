// Little-endian cursors over a record's bytes. A record's codec walks its
// fields once with a reader or a writer, so the layout is written only once.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ce/types.h"

// Both cursors copy values whole on a little-endian host: a record is mostly
// text, and a loop per byte made every read and write of it cost thousands
// of steps.
inline constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

class RecordWriter {
 public:
  explicit RecordWriter(BYTE* out) : m_out(out) {}

  void operator()(const LONG& v) { Put(static_cast<std::uint32_t>(v)); }
  void operator()(const DWORD& v) { Put(static_cast<std::uint32_t>(v)); }
  void operator()(const WORD& v) { Put(static_cast<std::uint16_t>(v)); }
  template <std::size_t N>
  void operator()(const std::array<WCHAR, N>& text) {
    if constexpr (kLittleEndianHost) {
      std::memcpy(m_out + m_offset, text.data(), 2 * N);
      m_offset += 2 * N;
    } else {
      for (WCHAR c : text) Put(static_cast<std::uint16_t>(c));
    }
  }
  template <std::size_t N>
  void operator()(const std::array<BYTE, N>& raw) {
    std::memcpy(m_out + m_offset, raw.data(), N);
    m_offset += N;
  }

  std::size_t Offset() const { return m_offset; }

 private:
  template <class Unsigned>
  void Put(Unsigned v) {
    if constexpr (kLittleEndianHost) {
      std::memcpy(m_out + m_offset, &v, sizeof v);
    } else {
      for (std::size_t i = 0; i < sizeof v; ++i) m_out[m_offset + i] = static_cast<BYTE>(v >> (8 * i));
    }
    m_offset += sizeof v;
  }

  BYTE* m_out;
  std::size_t m_offset = 0;
};

class RecordReader {
 public:
  explicit RecordReader(const BYTE* in) : m_in(in) {}

  void operator()(LONG& v) { v = static_cast<LONG>(Get<std::uint32_t>()); }
  void operator()(DWORD& v) { v = Get<std::uint32_t>(); }
  void operator()(WORD& v) { v = Get<std::uint16_t>(); }
  template <std::size_t N>
  void operator()(std::array<WCHAR, N>& text) {
    if constexpr (kLittleEndianHost) {
      std::memcpy(text.data(), m_in + m_offset, 2 * N);
      m_offset += 2 * N;
    } else {
      for (WCHAR& c : text) c = static_cast<WCHAR>(Get<std::uint16_t>());
    }
  }
  template <std::size_t N>
  void operator()(std::array<BYTE, N>& raw) {
    std::memcpy(raw.data(), m_in + m_offset, N);
    m_offset += N;
  }

  std::size_t Offset() const { return m_offset; }

 private:
  template <class Unsigned>
  Unsigned Get() {
    Unsigned v = 0;
    if constexpr (kLittleEndianHost) {
      std::memcpy(&v, m_in + m_offset, sizeof v);
    } else {
      for (std::size_t i = 0; i < sizeof v; ++i) v |= static_cast<Unsigned>(Unsigned{m_in[m_offset + i]} << (8 * i));
    }
    m_offset += sizeof v;
    return v;
  }

  const BYTE* m_in;
  std::size_t m_offset = 0;
};

// Counts the bytes a walk covers, so a layout can be checked at compile time.
class RecordSizer {
 public:
  constexpr void operator()(const LONG&) { m_offset += 4; }
  constexpr void operator()(const DWORD&) { m_offset += 4; }
  constexpr void operator()(const WORD&) { m_offset += 2; }
  template <std::size_t N>
  constexpr void operator()(const std::array<WCHAR, N>&) { m_offset += 2 * N; }
  template <std::size_t N>
  constexpr void operator()(const std::array<BYTE, N>&) { m_offset += N; }

  constexpr std::size_t Offset() const { return m_offset; }

 private:
  std::size_t m_offset = 0;
};
