// Little-endian cursors over a record's bytes. A record's codec walks its
// fields once with a reader or a writer, so the layout is written only once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ce/types.h"

class RecordWriter {
 public:
  explicit RecordWriter(BYTE* out) : m_out(out) {}

  void operator()(const LONG& v) { Put(static_cast<std::uint32_t>(v), 4); }
  void operator()(const DWORD& v) { Put(v, 4); }
  void operator()(const WORD& v) { Put(v, 2); }
  template <std::size_t N>
  void operator()(const std::array<WCHAR, N>& text) {
    for (WCHAR c : text) Put(c, 2);
  }
  template <std::size_t N>
  void operator()(const std::array<BYTE, N>& raw) {
    std::memcpy(m_out + m_offset, raw.data(), N);
    m_offset += N;
  }

  std::size_t Offset() const { return m_offset; }

 private:
  void Put(std::uint32_t v, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) m_out[m_offset++] = static_cast<BYTE>(v >> (8 * i));
  }

  BYTE* m_out;
  std::size_t m_offset = 0;
};

class RecordReader {
 public:
  explicit RecordReader(const BYTE* in) : m_in(in) {}

  void operator()(LONG& v) { v = static_cast<LONG>(Get(4)); }
  void operator()(DWORD& v) { v = Get(4); }
  void operator()(WORD& v) { v = static_cast<WORD>(Get(2)); }
  template <std::size_t N>
  void operator()(std::array<WCHAR, N>& text) {
    for (WCHAR& c : text) c = static_cast<WCHAR>(Get(2));
  }
  template <std::size_t N>
  void operator()(std::array<BYTE, N>& raw) {
    std::memcpy(raw.data(), m_in + m_offset, N);
    m_offset += N;
  }

  std::size_t Offset() const { return m_offset; }

 private:
  std::uint32_t Get(std::size_t width) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(m_in[m_offset++]) << (8 * i);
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
